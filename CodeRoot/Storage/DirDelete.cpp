/*
 * Deletes a tree depth first: delete_dir calls itself for subfolders and unlinks other entries,
 * then removes the emptied folder, since rmdir refuses one that still has entries.
 */
#include "Storage/DirDelete.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

bool DirDelete::is_dir(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int DirDelete::delete_dir(const std::string& path) {
    std::string dirPath = path;
    // "a/b//" becomes "a/b"; the size test keeps "/" from shrinking to an empty path.
    while (dirPath.size() > 1 && dirPath.back() == '/')
        dirPath.pop_back();
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir) return -1;
    int result = 0;
    while (dirent* entry = ::readdir(dir)) {
        // Recursing into ".." would climb out of the folder.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::string child = dirPath + "/" + entry->d_name;
        if (is_dir(child)) {
            if (delete_dir(child) != 0) {
                result = -1;
                break;
            }
        } else if (::unlink(child.c_str()) != 0) {
            result = -1;
            break;
        }
    }
    ::closedir(dir);
    if (result != 0) return -1;
    return ::rmdir(dirPath.c_str()) == 0 ? 0 : -1;
}
