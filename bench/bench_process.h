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

// Starts `args` (searched on PATH) in `folder` ("" for here) with `setting`
// ("NAME=value", or null) added to its environment, its standard output
// (`stream` 1) or error (2) into a pipe whose reading end lands in `*readFd`.
// The child's pid, or -1 with nothing started.
inline pid_t spawnWithPipe(const std::vector<std::string>& args, const std::string& folder, int stream,
                           const char* setting, int* readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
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
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    *readFd = fds[0];
    return pid;
}

// The exit status of `pid` once it ends; -1 when it did not exit.
inline int waitForExit(pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs `args` as spawnWithPipe does and returns all it printed on `stream`;
// the exit status in `status`.
inline std::string runCollectingOutput(const std::vector<std::string>& args, const std::string& folder,
                                       int stream, const char* setting, int* status) {
    int fd = -1;
    pid_t pid = spawnWithPipe(args, folder, stream, setting, &fd);
    if (pid < 0) {
        *status = -1;
        return "";
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(fd);
    *status = waitForExit(pid);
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

// This program's own path, for re-executing itself; "" when unknown.
inline std::string selfPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    return path;
}
