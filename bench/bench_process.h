// Child processes of the benchmarks: run a program, keep what it prints, and
// read its "name: value" figures. Benchmarks re-execute themselves (or run
// the real program) so that each measurement starts cold and has its own
// peak memory.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Runs `args` (searched on PATH) in `folder` ("" for here) with `setting`
// ("NAME=value", or null) added to its environment, and returns its standard
// output (`stream` 1) or error (2); the exit status in `status`, -1 when it
// did not exit.
inline std::string runCollectingOutput(const std::vector<std::string>& args, const std::string& folder,
                                       int stream, const char* setting, int* status) {
    int fds[2];
    if (pipe(fds) != 0) {
        *status = -1;
        return "";
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], stream);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        if (setting != nullptr) putenv(const_cast<char*>(setting));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(fds[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

// The "name: value" lines of `text`; other lines are skipped.
inline std::map<std::string, double> parseFigures(const std::string& text) {
    std::map<std::string, double> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        size_t colon = line.find(": ");
        if (colon != std::string::npos) out[line.substr(0, colon)] = std::atof(line.c_str() + colon + 2);
        at = end + 1;
    }
    return out;
}
