#include "platform/file_list.h"

#include <glob.h>

#include <cstring>

std::vector<std::string> listFiles(const char* pattern) {
    std::vector<std::string> names;
    glob_t found;
    memset(&found, 0, sizeof found);
    if (glob(pattern, 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            const char* path = found.gl_pathv[i];
            const char* slash = strrchr(path, '/');
            names.push_back(slash ? slash + 1 : path);
        }
    }
    globfree(&found);
    return names;
}
