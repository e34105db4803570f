// orvane-tool: inspect and repair the game's content and save files.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Command.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {
// Turns the command line into one call of a registered command. main() reads the global options,
// looks the first remaining word up in CommandRegistry, answers help requests, and then sets up
// logging, the random seed and the data folder before running the group. The commands come from
// the registry, so neither the usage text nor the dispatch names them here.
void printUsage(FILE* out) {
    std::fprintf(out, "usage: orvane-tool [--data-dir DIR] COMMAND ARGS...\n");
    std::fprintf(out, "  --data-dir DIR   the game's writable folder (decides this device's code)\n");
    for (const auto& group : CommandRegistry::groups()) {
        for (const auto& line : group.usage)
            std::fprintf(out, "  %s\n", line.c_str());
    }
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ToolContext context;
    size_t i = 0;
    // Only leading "--" words are global options; the first other word is the command, and what
    // follows is left to it. In "--data-dir d balance --seeds 5" the loop stops with i at 2, on
    // "balance".
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        if (args[i] == "--help") {
            printUsage(stdout);
            return kExitOk;
        }
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) return fail("--data-dir needs a folder");
            context.dataDir = args[++i];
            continue;
        }
        std::fprintf(stderr, "orvane-tool: unknown option %s\n", args[i].c_str());
        printUsage(stderr);
        return kExitUsage;
    }
    if (i >= args.size()) {
        printUsage(stderr);
        return kExitUsage;
    }
    if (args[i] == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    const CommandGroup* group = CommandRegistry::find(args[i]);
    if (!group) {
        std::fprintf(stderr, "orvane-tool: unknown command %s\n", args[i].c_str());
        printUsage(stderr);
        return kExitUsage;
    }
    // "save --help", "tables check -h": the group's own usage.
    for (size_t k = i + 1; k < args.size(); ++k) {
        if (args[k] == "--help" || args[k] == "-h") {
            for (const auto& line : group->usage)
                std::printf("usage: orvane-tool %s\n", line.c_str());
            return kExitOk;
        }
    }

    // Engine log lines would mix with the output; only errors are shown.
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Random::seed(static_cast<uint64_t>(std::time(nullptr)));
    // Without --data-dir the engine's writable folder is used. It is read before the command runs,
    // since a command may redirect it, as balance does.
    if (context.dataDir.empty()) context.dataDir = e2d::FileUtils::getInstance()->getWritablePath();
    if (context.dataDir.back() != '/') context.dataDir += '/';
    // The command gets only the words after its name, and its result becomes the exit code.
    return group->run(std::vector<std::string>(args.begin() + long(i) + 1, args.end()), context);
}
