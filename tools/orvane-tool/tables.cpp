// "tables check [ROOT]": every rule the static tables of a resource root break, one line each.
#include <cstdio>
#include <string>

#include "Command.h"
#include "Data/TablesChecker.h"
#include "engine/base/FileUtils.h"

namespace {

// Checks the static tables of one resource root and prints a line for each problem found. The
// group's lambda insists on the word "check" and passes the rest to check(), which finds the root,
// runs TablesChecker and turns the result into an exit code.
const CommandGroup& group();

int check(const std::vector<std::string>& args) {
    if (args.size() > 1) return usageError(group(), "tables check takes at most one ROOT");
    std::string root = args.empty() ? defaultResourceRoot() : args[0];
    if (!root.empty() && root.back() != '/') root += '/';
    // Tested first so that a mistyped ROOT gets one clear message instead of going to the checker.
    if (!e2d::FileUtils::getInstance()->isDirectoryExist(root + "Data/Static/Pool"))
        return fail(root + ": no Data/Static/Pool folder (not a resource root)");
    auto problems = TablesChecker(root).check();
    for (const auto& p : problems)
        std::printf("%s\n", p.text().c_str());
    // Only an empty problem list gives kExitOk; a single problem makes the command fail, after all
    // of them have been printed.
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
                                    // Drops the leading "check", so check() sees at most the
                                    // optional ROOT.
                                    return check(std::vector<std::string>(args.begin() + 1, args.end()));
                                }};
    return g;
}

const CommandRegistrar registrar(group());

}  // namespace
