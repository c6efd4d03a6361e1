// Directory listing with a wildcard pattern (glob(3)): case-sensitive, sorted
// by name, the names returned without their directory. Any thread.
#pragma once
#include <string>
#include <vector>

// Names of the files matching `pattern` (e.g. "shaders/*.gprg"); empty when none.
std::vector<std::string> listFiles(const char* pattern);
