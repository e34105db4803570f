/*
 * Turns the program's arguments into a CommandLine, and supplies the usage text, the help text and
 * the default data folder. The parser walks the words once from left to right; number options go
 * through small converters that refuse trailing text, and the first bad word ends the parse with a
 * one-line reason. Rules that join two options wait until the walk is over, so options can come in
 * any order. An option that was not given leaves its field at the struct's default or an unset
 * optional, and later code reads that as "not given".
 */
#include "desktop/CommandLine.h"

#include "Platform/ServerSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {
// Strict whole-number conversion: strtoll stops at the first character it cannot use, so "12x"
// leaves `end` on the x and fails. An empty string is refused first, since it would otherwise read
// as 0 with nothing left over. errno has to be cleared because strtoll sets it on overflow but
// never resets it. `out` is written only on success.
bool toInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || !end || *end) return false;
    out = v;
    return true;
}
// A leading '-' is refused here because strtoull accepts it and wraps: "-1" would become
// 18446744073709551615.
bool toUInt(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || !end || *end) return false;
    out = v;
    return true;
}
// strtod also reads "inf" and "nan", and turns an overflow such as "1e999" into infinity; the
// isfinite test refuses all of these, so errno is not needed. `out` is written even when the
// result is false, so a caller must then drop it.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && !*end && std::isfinite(out);
}
}  // namespace

// Also printed after a parse error, so it ends with its own newline. The option list is kept by
// hand: a new option needs a branch in parseCommandLine and an entry both here and in helpText.
const char* usageText() {
    return "usage: orvane [--headless] [--window WxH] [--data-dir DIR] [--resources DIR] [--seed N]\n"
           "              [--now EPOCH] [--fixed-dt | --real-dt] [--frames N | --seconds S]\n"
           "              [--screenshot T:FILE]... [--input FILE] [--scene NAME[:ARG]]\n"
           "              [--autoplay [--autoplay-mix LO:HI:MISS] [--autoplay-flights N]] [--no-fill]\n"
           "              [--server-url URL] [--webtime-url URL] [--ads-server-url URL]\n"
           "              [--frame-stats]\n";
}

// The defaults quoted here, such as 720x1280 and 0.55:0.99:0.05, are plain text that repeats
// CommandLine's initialisers; change both together.
const char* helpText() {
    return "Orvane, a game about saving people by rocket.\n"
           "\n"
           "  --headless            no window (needs --frames or --seconds)\n"
           "  --window WxH          device frame size in pixels (default 720x1280, fitted to the screen)\n"
           "  --data-dir DIR        the writable folder of saves and settings\n"
           "                        (default $XDG_DATA_HOME/orvane/ or ~/.local/share/orvane/)\n"
           "  --resources DIR       the packaged resource root (default: the build's resources)\n"
           "  --seed N              seed of the shared random generator, for repeatable runs\n"
           "  --now EPOCH           the wall clock starts at that second since 1970\n"
           "  --fixed-dt | --real-dt   time step: 1/60 s each frame (headless default) or real time\n"
           "  --frames N | --seconds S  run that long in game time, then exit 0\n"
           "  --screenshot T:FILE   a PNG of the whole frame at game time T (repeatable; folders are made)\n"
           "  --input FILE          scripted input, one event a line: T tap X Y, T down X Y, T move X Y,\n"
           "                        T up X Y, T key NAME, T background, T foreground (T in game seconds,\n"
           "                        X Y in window pixels from the top left; '#' starts a comment)\n"
           "  --scene NAME[:ARG]    a development scene instead of the game (listed below)\n"
           "  --autoplay            the built-in player: plays the game through the touch path\n"
           "  --autoplay-mix LO:HI:MISS  it taps each timing window once LO..HI of it has passed and\n"
           "                        leaves MISS of the windows to run out (default 0.55:0.99:0.05)\n"
           "  --autoplay-flights N  the run ends once the built-in player has flown N flights\n"
           "  --no-fill             every frame runs and draws, but no pixel is filled: for long\n"
           "                        headless runs (soaks), where pictures do not matter\n"
           "  --server-url URL      the game-settings server (default: servers.json of the data folder)\n"
           "  --webtime-url URL     the web-time service (default: servers.json); \"\" switches it off\n"
           "  --ads-server-url URL  both ad configuration servers (default: servers.json, else the ad "
           "tables)\n"
           "  --frame-stats         at the end, one line of how long frames took\n"
           "  --help                this text\n";
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/orvane/";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the folder lands under the working directory, as
    // ./.local/share/orvane/.
    return std::string(home && *home ? home : ".") + "/.local/share/orvane/";
}

// `out` is reset first, so nothing from an earlier use remains; after a false return it may be
// half filled and must not be used. A repeated option overwrites the earlier value, except
// --screenshot, which adds to the list.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine();
    // fixedDt keeps only the last choice, so these two remember whether both were named, for the
    // check after the loop.
    bool sawFixed = false, sawReal = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // The split is at the first '=', so a value may hold more of them: "--input=a=b.txt"
            // gives the name --input and the value a=b.txt.
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // An inline value wins; otherwise the next word is taken whatever it looks like, and ++i
        // keeps the loop from reading it again as an option. An inline value can be empty, as in
        // "--scene=", so options that need text test for that themselves.
        auto takeValue = [&](std::string& v) {
            if (inlineValue) {
                v = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Refuses a value on a switch, so "--headless=no" is an error instead of turning headless
        // on.
        auto flag = [&]() {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            out.help = true;
        } else if (name == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (name == "--window") {
            if (!takeValue(v)) return false;
            size_t x = v.find('x');
            int64_t w = 0, h = 0;
            // "720x1280" has its x at 3 and splits into "720" and "1280"; "720x" fails because
            // toInt refuses the empty half. The npos test must come first, as x + 1 would wrap to
            // 0. The limits are checked while the numbers are still 64-bit, so the casts to int
            // below cannot cut them.
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 16384 || h > 16384) {
                error = "--window wants WIDTHxHEIGHT in pixels (16..16384), not \"" + v + "\"";
                return false;
            }
            out.width = int(w);
            out.height = int(h);
        } else if (name == "--data-dir") {
            if (!takeValue(out.dataDir)) return false;
            // Empty is refused because run() reads an empty dataDir as "use the default"; the same
            // holds for resources below.
            if (out.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
        } else if (name == "--resources") {
            if (!takeValue(out.resources)) return false;
            if (out.resources.empty()) {
                error = "--resources needs a folder";
                return false;
            }
        } else if (name == "--seed") {
            // Read into a local so that the optional is set only by a good number. Unset has its
            // own meaning: run() then gives the built-in player seed 1.
            uint64_t s = 0;
            if (!takeValue(v)) return false;
            if (!toUInt(v, s)) {
                error = "--seed wants a whole number >= 0, not \"" + v + "\"";
                return false;
            }
            out.seed = s;
        } else if (name == "--now") {
            int64_t t = 0;
            if (!takeValue(v)) return false;
            if (!toInt(v, t) || t < 0) {
                error = "--now wants seconds since 1970, not \"" + v + "\"";
                return false;
            }
            out.now = t;
        } else if (name == "--fixed-dt") {
            if (!flag()) return false;
            sawFixed = true;
            out.fixedDt = true;
        } else if (name == "--real-dt") {
            if (!flag()) return false;
            sawReal = true;
            out.fixedDt = false;
        } else if (name == "--frames") {
            if (!takeValue(v)) return false;
            // Requiring at least 1 keeps the default -1 free to mean "not given", which the checks
            // after the loop depend on.
            if (!toInt(v, out.frames) || out.frames < 1) {
                error = "--frames wants a whole number >= 1, not \"" + v + "\"";
                return false;
            }
        } else if (name == "--seconds") {
            if (!takeValue(v)) return false;
            if (!toDouble(v, out.seconds) || out.seconds <= 0) {
                error = "--seconds wants a number > 0, not \"" + v + "\"";
                return false;
            }
        } else if (name == "--screenshot") {
            if (!takeValue(v)) return false;
            size_t colon = v.find(':');
            e2d::Screenshot s;
            // Only the first colon separates, so the file name may contain others: "5:shot.png"
            // gives time 5 and path shot.png. "5:" is refused for its empty file name.
            if (colon == std::string::npos || !toDouble(v.substr(0, colon), s.time) || s.time < 0 ||
                colon + 1 >= v.size()) {
                error = "--screenshot wants TIME:FILE, not \"" + v + "\"";
                return false;
            }
            s.path = v.substr(colon + 1);
            out.screenshots.push_back(s);
        } else if (name == "--input") {
            if (!takeValue(out.inputFile)) return false;
        } else if (name == "--scene") {
            if (!takeValue(out.scene)) return false;
            if (out.scene.empty()) {
                error = "--scene needs a name";
                return false;
            }
        } else if (name == "--server-url" || name == "--webtime-url" || name == "--ads-server-url") {
            // The three address options share one check, and the conditional below picks the
            // field. Assigning sets the optional, which differs from leaving it unset even when
            // the text is empty.
            if (!takeValue(v)) return false;
            if (!ServerSettings::isAcceptableURL(v)) {
                error = name + " wants an http:// or https:// address (or \"\" for none), not \"" + v + "\"";
                return false;
            }
            (name == "--server-url"    ? out.serverUrl
             : name == "--webtime-url" ? out.webtimeUrl
                                       : out.adsServerUrl) = v;
        } else if (name == "--autoplay") {
            if (!flag()) return false;
            out.autoplay = true;
        } else if (name == "--autoplay-flights") {
            if (!takeValue(v)) return false;
            if (!toInt(v, out.autoplayFlights) || out.autoplayFlights < 1) {
                error = "--autoplay-flights wants a whole number >= 1, not \"" + v + "\"";
                return false;
            }
        } else if (name == "--frame-stats") {
            if (!flag()) return false;
            out.frameStats = true;
        } else if (name == "--no-fill") {
            if (!flag()) return false;
            out.noFill = true;
        } else if (name == "--autoplay-mix") {
            if (!takeValue(v)) return false;
            const size_t a = v.find(':');
            // Without a first colon, b becomes npos too, so the single test on b below covers
            // both. Searching from a + 1 would wrap to 0 in that case.
            const size_t b = a == std::string::npos ? a : v.find(':', a + 1);
            double lo = 0, hi = 0, miss = 0;
            if (b == std::string::npos || !toDouble(v.substr(0, a), lo) ||
                !toDouble(v.substr(a + 1, b - a - 1), hi) || !toDouble(v.substr(b + 1), miss) || lo < 0 ||
                hi > 1 || lo > hi || miss < 0 || miss > 1) {
                error = "--autoplay-mix wants LO:HI:MISS with 0 <= LO <= HI <= 1 and 0 <= MISS <= 1, not \"" +
                        v + "\"";
                return false;
            }
            out.autoplayLow = lo;
            out.autoplayHigh = hi;
            out.autoplayMiss = miss;
        } else {
            // Quotes the word as typed, including any "=value". Words without dashes end here too,
            // as there are no positional arguments.
            error = "unknown option \"" + args[i] + "\" (see --help)";
            return false;
        }
    }
    if (sawFixed && sawReal) {
        error = "--fixed-dt and --real-dt exclude each other";
        return false;
    }
    if (out.frames > 0 && out.seconds > 0) {
        error = "--frames and --seconds exclude each other";
        return false;
    }
    // Both fields still at -1 means no end was given. A limit from --autoplay-flights does not
    // count as one here.
    if (out.headless && out.frames < 0 && out.seconds < 0) {
        error = "--headless needs --frames N or --seconds S (a run without a window has no other end)";
        return false;
    }
    return true;
}

}  // namespace orvane
