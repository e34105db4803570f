// "tables check [ROOT]": every rule the static tables of a resource root break, one line each.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Command.h"
#include "Data/TablesChecker.h"
#include "engine/base/FileUtils.h"

namespace {

const CommandGroup& group();

// The packaged resource root beside this executable: build/bin -> build/resources, or an installed
// bin -> share/orvane.
std::string defaultRoot() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "resources/";
    std::string exe(buffer, static_cast<size_t>(n));
    std::string prefix = exe.substr(0, exe.rfind('/'));
    prefix = prefix.substr(0, prefix.rfind('/') + 1);
    auto* fu = e2d::FileUtils::getInstance();
    if (fu->isDirectoryExist(prefix + "resources/Data")) return prefix + "resources/";
    return prefix + "share/orvane/";
}

int check(const std::vector<std::string>& args) {
    if (args.size() > 1) return usageError(group(), "tables check takes at most one ROOT");
    std::string root = args.empty() ? defaultRoot() : args[0];
    if (!root.empty() && root.back() != '/') root += '/';
    if (!e2d::FileUtils::getInstance()->isDirectoryExist(root + "Data/Static/Pool"))
        return fail(root + ": no Data/Static/Pool folder (not a resource root)");
    auto problems = TablesChecker(root).check();
    for (const auto& p : problems)
        std::printf("%s\n", p.text().c_str());
    if (problems.empty()) {
        std::printf("tables check: %zu tables in %s keep every rule\n", TablesChecker::tableNames().size(),
                    root.c_str());
        return kExitOk;
    }
    std::printf("tables check: %zu problem(s) in %s\n", problems.size(), root.c_str());
    return kExitFailed;
}

const CommandGroup& group() {
    static const CommandGroup g{"tables",
                                {"tables check [ROOT]     report every rule the static tables of ROOT break "
                                 "(default: the packaged resources)"},
                                [](const std::vector<std::string>& args, ToolContext&) {
                                    if (args.empty() || args[0] != "check")
                                        return usageError(group(), "tables needs check");
                                    return check(std::vector<std::string>(args.begin() + 1, args.end()));
                                }};
    return g;
}

const CommandRegistrar registrar(group());

}  // namespace
