#pragma once
// The browser's `orvane` program: the same command line as the desktop's (the page turns its query
// string into it: ?seed=7&fixed-dt&scene=gallery), the packaged resources at /resources, the writable
// folder at /data kept in IndexedDB, then the game on the page's canvas until the page goes. Anyone
// can make a link, so what it may do is narrower than on the desktop: no other folders, and
// screenshots only into /shots/.
//
// Start-up is asynchronous (IndexedDB answers later), so start() returns at once. The page hears of
// the first frame drawn, of the end of a run (a run with --frames or --seconds ends; the game does not)
// and of errors through Module.onOrvaneEvent(kind, status, text); ccall("orvane_status", "string")
// answers how the run stands, as JSON (for the page's tests and for looking into a running game).

#include <string>

namespace orvane::web {

constexpr const char* kResourceRoot = "/resources";
constexpr const char* kDataFolder = "/data/";
// Screenshots (--screenshot) go only below this folder of the in-memory files, never into kDataFolder.
constexpr const char* kShotFolder = "/shots/";

// Whether a screenshot may be written at that path: below kShotFolder, with no ".." part.
bool isScreenshotPath(const std::string& path);

// 0 when the game is starting, 2 for a command line it does not understand (reported to the page).
int start(int argc, char** argv);

}  // namespace orvane::web
