// The parts of a path as text: no file system is asked. Any thread.
#pragma once
#include <string>

// The folder part of `path`: "." when it has none, "/" for a name at the root.
std::string folderOf(const std::string& path);
