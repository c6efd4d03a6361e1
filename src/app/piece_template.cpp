#include "app/piece_template.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/file_list.h"

#ifndef PD_SOURCE_DEMO_DIR
#define PD_SOURCE_DEMO_DIR ""
#endif

namespace {

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string program(path, (size_t)n);
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

}  // namespace

bool isDemoFolder(const std::string& folder) {
    return !folder.empty() && isRegularFile((folder + "/shaders/main.gprg").c_str());
}

std::string findDemoFolder(std::string* looked) {
    const std::string beside = programFolder();
    const std::string candidates[] = {beside.empty() ? "" : beside + "/../demo", PD_SOURCE_DEMO_DIR};
    for (const std::string& folder : candidates) {
        if (folder.empty()) continue;
        if (isDemoFolder(folder)) {
            char* real = realpath(folder.c_str(), nullptr);
            const std::string found = real ? real : folder;
            free(real);
            return found;
        }
        if (looked) *looked += "  " + folder + "\n";
    }
    return "";
}
