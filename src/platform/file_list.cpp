#include "platform/file_list.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstring>

bool isRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// A dangling link is kept: it is a file the user meant, which cannot be opened.
static bool listable(const char* path) {
    struct stat info;
    if (stat(path, &info) == 0) return S_ISREG(info.st_mode);
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

std::vector<std::string> listFiles(const char* pattern) {
    std::vector<std::string> names;
    glob_t found;
    memset(&found, 0, sizeof found);
    if (glob(pattern, 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            const char* path = found.gl_pathv[i];
            if (!listable(path)) continue;
            const char* slash = strrchr(path, '/');
            names.push_back(slash ? slash + 1 : path);
        }
    }
    globfree(&found);
    return names;
}
