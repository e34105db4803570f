/*
 * Turns a text script into a time-ordered list of input events. loadInputScript reads a bounded
 * amount of the file into memory and passes it to parseInputScript, which splits lines into words,
 * checks them and makes one event per line. Both clear `out` at the start, and it is filled only
 * after the whole script has been accepted, so a failed call leaves an empty list. Errors gain
 * detail on the way up: the parser adds the line number and the loader puts the path in front.
 */
#include "engine/platform/ScriptedInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/KeyCodes.h"

namespace e2d {

namespace {
// A line of the file as it may be shown in a message: printable ASCII as it stands, any other byte as
// \xNN, and at most 60 characters of it.
std::string shown(const std::string& line) {
    constexpr size_t kShown = 60;
    std::string out;
    for (size_t i = 0; i < line.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // A backslash is escaped too, as \x5c, so that a \x in the message can only have come from
        // this escaping.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    // The limit counts bytes of the line, not of the output; 60 escaped ones make 240 characters
    // before the dots.
    if (line.size() > kShown) out += "...";
    return out;
}

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end on the x and fails.
    // It also accepts "nan" and "inf", and turns "1e999" into infinity, all of which isfinite
    // turns away.
    return end && *end == '\0' && std::isfinite(out);
}
}  // namespace

bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<InputEvent> events;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF ending, which would otherwise show up as
        // \x0d in the quoted line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo);
            error += ": " + why;
            error += " (\"" + shown(line) + "\")";
            return false;
        };
        InputEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time) || e.time < 0) return fail("the time must be a number of seconds >= 0");
        if (w.size() < 2) return fail("an event is missing");
        const std::string& kind = w[1];
        if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
            double x = 0, y = 0, finger = 0;
            // An optional fifth word names the finger (0 to 9): two fingers may be down at once.
            if ((w.size() != 4 && w.size() != 5) || !number(w[2], x) || !number(w[3], y))
                return fail(kind + " needs X and Y");
            if (w.size() == 5 &&
                (!number(w[4], finger) || finger < 0 || finger > 9 || finger != std::floor(finger)))
                return fail("the finger must be a whole number from 0 to 9");
            // Stays 0 when no fifth word was given.
            e.finger = int(finger);
            e.kind = kind == "tap"    ? InputEvent::Kind::TAP
                     : kind == "down" ? InputEvent::Kind::DOWN
                     : kind == "move" ? InputEvent::Kind::MOVE
                                      : InputEvent::Kind::UP;
            e.x = float(x);
            e.y = float(y);
        } else if (kind == "key") {
            if (w.size() != 3) return fail("key needs one key name");
            e.kind = InputEvent::Kind::KEY;
            e.keyCode = keycode::fromName(w[2]);
            if (e.keyCode == keycode::UNKNOWN) return fail("unknown key \"" + w[2] + "\"");
        } else if (kind == "background" || kind == "foreground") {
            if (w.size() != 2) return fail(kind + " takes nothing after it");
            e.kind = kind == "background" ? InputEvent::Kind::BACKGROUND : InputEvent::Kind::FOREGROUND;
        } else {
            return fail("unknown event \"" + kind + "\"");
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    out = std::move(events);
    return true;
}

bool loadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    struct stat st {};
    // On some systems fopen opens a folder and only the first read fails, so a folder is caught
    // here. A path that stat cannot examine falls through, and fopen supplies the reason.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "the input script " + path + " is a folder, not a file";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read input script " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    // Read in pieces up to the limit, so that a device or a pipe without end is refused as well.
    std::string text;
    char chunk[65536];
    size_t n = 0;
    bool tooLong = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Tested before appending, so text never grows past the limit; a script of exactly 4194304
        // bytes is still accepted.
        if (text.size() + n > kMaxInputScriptBytes) {
            tooLong = true;
            break;
        }
        text.append(chunk, n);
    }
    // fread returns 0 both at the end and on an error, and the stream must be asked which it was
    // before fclose ends it.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLong) {
        error = "the input script " + path + " is longer than " + std::to_string(kMaxInputScriptBytes >> 20) +
                " MiB";
        return false;
    }
    if (readError) {
        error = "cannot read input script " + path;
        return false;
    }
    if (!parseInputScript(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace e2d
