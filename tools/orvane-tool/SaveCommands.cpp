// "save decode FILE" and "save encode JSON FILE": save files as JSON and back.
#include <cstdio>
#include <string_view>

#include "Command.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"

namespace {

constexpr const char* kDeviceMember = "user device";

// Declared early because decode() and encode() need the group for its usage lines, while the
// group's run function calls them.
const CommandGroup& group();

// The JSON goes to standard output and the remarks on the device to standard error, so the output
// can be redirected to a file as it is. A missing or different device is only reported; the status
// is still kExitOk.
int decode(const std::vector<std::string>& args, ToolContext& context) {
    if (args.size() != 1) return usageError(group(), "save decode takes one FILE");
    std::string bytes;
    if (!readWholeFile(args[0], bytes, GameIOTools::kMaxSaveFileBytes, "no save the game reads is that long"))
        return kExitFailed;
    std::string text;
    if (!GameIOTools::unzipSecretFromBytes(text, reinterpret_cast<const uint8_t*>(bytes.data()),
                                           bytes.size())) {
        return fail(args[0] + ": not a readable save file (damaged, truncated or of another format)");
    }
    rapidjson::Document doc;
    if (!parseJsonText(doc, text) || !doc.IsObject())
        return fail(args[0] + ": the save holds no JSON object");
    std::printf("%s\n", jsonToPrettyText(doc).c_str());

    const rapidjson::Value* device = jsonMember(doc, kDeviceMember);
    if (!device || !device->IsString()) {
        std::fprintf(stderr, "user device: missing; the game would ignore this save\n");
    } else {
        // Built with the stored length, so the comparison covers the whole string even if it holds
        // a zero character.
        std::string_view stored(device->GetString(), device->GetStringLength());
        bool matches = stored == context.deviceCode();
        std::fprintf(stderr, "user device: %.*s (%s this device)\n", int(stored.size()), stored.data(),
                     matches ? "matches" : "differs from");
    }
    return kExitOk;
}

// Checks everything before it writes: input that is no JSON object, or whose text is too long,
// leaves the output file untouched.
int encode(const std::vector<std::string>& args, ToolContext& context) {
    if (args.size() != 2)
        return usageError(group(), "save encode takes a JSON file and the save FILE to write");
    std::string json;
    if (!readWholeFile(args[0], json)) return kExitFailed;
    rapidjson::Document doc;
    if (!parseJsonText(doc, json)) return fail(args[0] + ": not valid JSON " + jsonTextError(json));
    if (!doc.IsObject()) return fail(args[0] + ": a save must be a JSON object");
    const rapidjson::Value* device = jsonMember(doc, kDeviceMember);
    if (!device) {
        // Bound to this device, as the game writes it.
        const std::string& code = context.deviceCode();
        // Name and value are copied into the document's own allocator, so the document doesn't
        // depend on the string in the context. Adding a member can move the others, and the
        // pointer looked up before is not used after this.
        doc.AddMember(rapidjson::Value(kDeviceMember, doc.GetAllocator()),
                      rapidjson::Value(code.data(), rapidjson::SizeType(code.size()), doc.GetAllocator()),
                      doc.GetAllocator());
    } else if (!device->IsString() || device->GetString() != context.deviceCode()) {
        // Only a note: the save is still written, with the member as it was given.
        std::fprintf(
            stderr,
            "note: the \"user device\" member is not this device's; this game will ignore the save\n");
    }
    // The limit applies to this compact text, not to the input, whose spaces and line breaks are
    // gone by now.
    const std::string text = jsonToCompactText(doc);
    // A longer save would read back as damaged: the game would start afresh.
    if (text.size() > GameIOTools::kMaxSaveTextBytes) {
        // The size is given in bytes, while the shift by 20 turns the limit into MiB.
        return fail(args[0] + ": the save text would be " + std::to_string(text.size()) +
                    " bytes; the game reads saves of at most " +
                    std::to_string(GameIOTools::kMaxSaveTextBytes >> 20) + " MiB");
    }
    if (!GameIOTools::zipSecretToFullPath(text, args[1])) return fail(args[1] + ": cannot write");
    return kExitOk;
}

// The group is built on the first call. Its run function calls group() again, but only when a
// command is run, after the construction is complete.
const CommandGroup& group() {
    static const CommandGroup g{
        "save",
        {"save decode FILE        print a save file as JSON (the device check goes to standard error)",
         "save encode JSON FILE   write a JSON object as a save file of this device"},
        [](const std::vector<std::string>& args, ToolContext& context) {
            if (args.empty()) return usageError(group(), "save needs decode or encode");
            // Drops the command's name, so "encode a.json b" hands two arguments to encode(). The
            // empty case has to be handled first, as begin() + 1 needs an element.
            std::vector<std::string> rest(args.begin() + 1, args.end());
            if (args[0] == "decode") return decode(rest, context);
            if (args[0] == "encode") return encode(rest, context);
            return usageError(group(), "unknown save command " + args[0]);
        }};
    return g;
}

// Runs before main() and puts a copy of the group into the registry.
const CommandRegistrar registrar(group());

}  // namespace
