// A shader's build failure as compilers write theirs: "file:line:" first.
//
// The message start-up shows for a shader or program that does not build is
// the driver's log, a line break and the file's name (shader_manager.h).
// compilerStyleLog turns it into one line per log line that starts with the
// file's path and, where the driver gives one, its line and column
// ("shaders/main.flsl:12:5: error: ..."), so that editors and terminals can
// jump there. Mesa writes "0:12(5): error: ..."; "0(12) : error ..." is also
// read. A message that is no driver log (a file that could not be read, a
// shader a program names that is not there) comes back unchanged: it names
// its file already. Pure; any thread.
#pragma once
#include <string>

// `path` as the user finds the file ("shaders/main.flsl"); `message` as start-up would show it.
std::string compilerStyleLog(const std::string& path, const std::string& message);
