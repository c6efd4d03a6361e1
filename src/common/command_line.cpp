#include "common/command_line.h"

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

CommandLineModes readCommandLine(const std::string& commandLine) {
    CommandLineModes modes;
    modes.editorMode = commandLine.find("-editor") != std::string::npos;
    modes.loopMode = commandLine.find("-loop") != std::string::npos;
    return modes;
}
