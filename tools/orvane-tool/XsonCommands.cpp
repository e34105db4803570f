// "xson decode FILE" and "xson encode FILE OUT": the scrambled text form of ".xson" and ".xua" files.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Command.h"
#include "Storage/GameIOTools.h"
#include "engine/text/Utf8.h"

namespace {

// Needed ahead of its definition because the commands report usage errors through the group that
// itself calls them.
const CommandGroup& group();

// Well-formed UTF-8 without control characters other than tab, line feed and carriage return.
bool isPlainText(const std::string& text) {
    // The check runs on whole characters, not bytes, so the bytes of a longer UTF-8 sequence are
    // never taken for control characters. Empty text passes.
    std::u32string decoded;
    if (!e2d::utf8ToUtf32(text, decoded)) return false;
    return std::none_of(decoded.begin(), decoded.end(), [](char32_t c) {
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
    });
}

int decode(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError(group(), "xson decode takes one FILE");
    std::string bytes;
    if (!readWholeFile(args[0], bytes)) return kExitFailed;
    // The first byte is the seed for unscrambling, so an empty file is refused before the buffer
    // is read.
    if (bytes.empty()) return fail(args[0] + ": empty file (no seed byte)");
    std::string text;
    GameIOTools::readSecretFromDataBuffer(text, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Any bytes unscramble to something: only text counts as a scrambled file.
    if (!isPlainText(text))
        return fail(args[0] + ": does not unscramble to text (not a .xson or .xua file, or damaged)");
    // Written by length and without an added line end, so the output is exactly the text, zero
    // bytes and all.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output is buffered, so an error such as a full disk may only appear at the flush; without
    // this check the command could report success for lost text.
    return std::fflush(stdout) == 0 ? kExitOk : fail("cannot write to standard output");
}

// Reads the whole input before writing, so a file that can't be read leaves OUT untouched.
int encode(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError(group(), "xson encode takes a FILE and the OUT file to write");
    std::string text;
    if (!readWholeFile(args[0], text)) return kExitFailed;
    if (!GameIOTools::writeSecretToFullPath(text, args[1])) return fail(args[1] + ": cannot write");
    return kExitOk;
}

const CommandGroup& group() {
    static const CommandGroup g{"xson",
                                {"xson decode FILE        print the text of a scrambled .xson or .xua file",
                                 "xson encode FILE OUT    write FILE's text scrambled to OUT"},
                                [](const std::vector<std::string>& args, ToolContext&) {
                                    // This test must come first, because both args[0] and begin()
                                    // + 1 need at least one argument.
                                    if (args.empty())
                                        return usageError(group(), "xson needs decode or encode");
                                    std::vector<std::string> rest(args.begin() + 1, args.end());
                                    if (args[0] == "decode") return decode(rest);
                                    if (args[0] == "encode") return encode(rest);
                                    return usageError(group(), "unknown xson command " + args[0]);
                                }};
    return g;
}

// Construction registers the group, so main() can find "xson" without naming this file.
const CommandRegistrar registrar(group());

}  // namespace
