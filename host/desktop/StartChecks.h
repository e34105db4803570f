#pragma once
// What the runner makes sure of before it opens a window, each false with a one-line reason: the data
// folder exists (made if needed) and takes files, the resource folder looks like a resource root, and
// the folder of a screenshot exists (made if needed). Nothing here logs; the runner prints the reason.

#include <string>

namespace orvane {

// Makes the folder with its parents when it is missing, then writes and removes a small file in it: a
// folder the game cannot write would lose every save.
bool prepareDataFolder(const std::string& folder, std::string& error);
// A folder that holds the packaged resources: it exists and has a "Data/" or "fonts/" folder.
bool checkResourceFolder(const std::string& folder, std::string& error);
// Makes the folders a file at that path needs.
bool prepareFolderOf(const std::string& filePath, std::string& error);

}  // namespace orvane
