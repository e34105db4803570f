#pragma once
// Recursive folder removal. Symbolic links are removed as links and never followed, so a link inside
// the folder cannot lead the removal outside it; paths have no length limit.

#include <string>

class DirDelete {
  public:
    // Removes the folder and everything below it: 0 on success, -1 at the first failure.
    static int delete_dir(const std::string& path);
    // True for a folder (a link to a folder is not one).
    static bool is_dir(const std::string& path);
};
