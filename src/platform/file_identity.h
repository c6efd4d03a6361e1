// What a path names on disk, for telling whether two names are one file:
// the file's identity (device and inode, links followed), whether it is a
// folder, and a path with its folder resolved (links and ".." gone) while the
// last name is kept as written, since an output need not exist yet.
// Any thread. Nothing here prints; a path that cannot be read is reported
// as absent.
#pragma once
#include <string>
#include <vector>

#include "common/path_name.h"  // folderOf, which callers of these take with them

struct FileIdentity {
    unsigned long long device;
    unsigned long long inode;
};

// False when nothing (or a dangling link) is there.
bool fileIdentity(const std::string& path, FileIdentity* identity);
bool sameFile(const FileIdentity& a, const FileIdentity& b);
// True when the path, links followed, is a folder.
bool isFolder(const std::string& path);
// True when anything at all, a dangling link included, has this name.
bool nameTaken(const std::string& path);
// The absolute path of the folder part, resolved, plus the last name; empty
// with `errno` set when the folder cannot be resolved.
std::string resolvedPath(const std::string& path);
// 0 when a file can be made in the folder; else the errno that says why.
int folderWriteError(const std::string& folder);
// Every entry of a folder and its subfolders, with the folder's path in
// front ("shaders/main.gprg"); empty when it cannot be read.
std::vector<std::string> filesUnder(const std::string& folder);
