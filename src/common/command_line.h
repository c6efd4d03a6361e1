// The command line: the only configuration the program takes.
//
// The arguments after the program name are joined by single spaces into one
// line; "-editor" and "-loop" switch their modes wherever they occur in it,
// also inside longer words, and only in exactly these letters. Nothing else
// on the line is looked at. Pure functions, any thread.
#pragma once
#include <string>

struct CommandLineModes {
    bool editorMode;
    bool loopMode;
};

std::string joinCommandLine(int argc, const char* const* argv);
CommandLineModes readCommandLine(const std::string& commandLine);
