#pragma once
// The command groups of orvane-tool. Each group lives in its own file and registers itself with a
// static CommandRegistrar; main() parses the shared options and hands the rest to the group named by
// the first argument. A command prints one clear line on failure and returns a non-zero status.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What every command may need, fixed by the shared options.
class ToolContext {
  public:
    // The game's writable folder ("--data-dir", or the game's default).
    std::string dataDir;

    // This machine's device code as the desktop game uses it (stored in dataDir on first use).
    const std::string& deviceCode();

  private:
    std::string _deviceCode;
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct CommandGroup {
    std::string name;
    // One line per command, such as "save decode FILE   print a save file as JSON".
    std::vector<std::string> usage;
    // Receives the arguments after the group's name.
    std::function<int(const std::vector<std::string>& args, ToolContext& context)> run;
};

class CommandRegistry {
  public:
    static std::vector<CommandGroup>& groups();
    static const CommandGroup* find(const std::string& name);
};

struct CommandRegistrar {
    explicit CommandRegistrar(CommandGroup group) { CommandRegistry::groups().push_back(std::move(group)); }
};

// "orvane-tool: " + message on standard error; returns kExitFailed.
int fail(const std::string& message);
// A usage error for a group: the message and the group's usage lines; returns kExitUsage.
int usageError(const CommandGroup& group, const std::string& message);

// The most any command reads of a file it is given (a save has a smaller limit of its own).
constexpr size_t kMaxToolInputBytes = size_t(64) << 20;

// Reads a whole file of at most limit bytes; otherwise reports through fail(), adding limitNote when
// the file is too long, and returns false.
bool readWholeFile(const std::string& path, std::string& out, size_t limit = kMaxToolInputBytes,
                   const std::string& limitNote = "");

// The packaged resource root beside this executable (build/bin -> build/resources, or an installed
// bin -> share/orvane), ending in '/'.
std::string defaultResourceRoot();
