// Files saved into watched folders while the program runs (inotify).
//
// A folder is watched, not its files: editors save by writing in place, by
// renaming a temporary over the name, or by deleting and creating, and a
// watch on a file is lost at the first rename. Each of those counts as one
// change of the file's name, seen once the writer has closed the file
// (IN_CLOSE_WRITE) or the rename has landed (IN_MOVED_TO); a deletion alone
// is no change. Names are reported as they stand in the folder; the caller
// picks the ones it loads.
//
// Main thread: takeFileChanges never blocks, so the main loop asks between
// frames. Failures return -1 with the system's reason in the caller's buffer.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct FileChange {
    std::string folder;  // as given to watchFolder, e.g. "shaders"
    std::string name;    // the file's name in it, e.g. "main.flsl"
};

// Starts watching `folder`; watching the same folder twice is harmless.
int watchFolder(const char* folder, char* errorText, size_t size);
// The files saved since the last call, each name once, in the order first
// seen. Empty when nothing changed or nothing is watched.
std::vector<FileChange> takeFileChanges();
// Stops watching every folder.
void stopFileWatch();
