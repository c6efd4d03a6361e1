// Directory listing with a wildcard pattern (glob(3)): case-sensitive, sorted
// by name, the names returned without their directory. Only files are
// listed: a directory (or a link to one, a pipe, a device) named like a file
// is left out, so no loader reads it as an empty or broken file. A link that
// leads nowhere stays listed, so the loader reports it as a file it cannot
// open. Any thread.
#pragma once
#include <string>
#include <vector>

// Names of the files matching `pattern` (e.g. "shaders/*.gprg"); empty when none.
std::vector<std::string> listFiles(const char* pattern);

// True when `path` is a regular file or a link to one.
bool isRegularFile(const char* path);
