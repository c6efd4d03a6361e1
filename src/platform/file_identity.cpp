// Paths and file identities on POSIX: see file_identity.h.
#include "platform/file_identity.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

bool fileIdentity(const std::string& path, FileIdentity* identity) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    identity->device = (unsigned long long)status.st_dev;
    identity->inode = (unsigned long long)status.st_ino;
    return true;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }

bool isFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool nameTaken(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string resolvedPath(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char folder[PATH_MAX];
    if (!realpath(folderOf(path).c_str(), folder)) return "";
    std::string resolved = folder;
    if (resolved != "/") resolved += "/";
    return resolved + name;
}

int folderWriteError(const std::string& folder) {
    if (!isFolder(folder)) {
        // ENOENT for a missing folder, ENOTDIR for a file in its place.
        struct stat status;
        return stat(folder.c_str(), &status) != 0 ? errno : ENOTDIR;
    }
    return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::vector<std::string> filesUnder(const std::string& folder) {
    std::vector<std::string> files;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return files;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        files.push_back(path);
        // Links to folders are not followed: a loop must not hang the check.
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            std::vector<std::string> inner = filesUnder(path);
            files.insert(files.end(), inner.begin(), inner.end());
        }
    }
    closedir(listing);
    return files;
}
