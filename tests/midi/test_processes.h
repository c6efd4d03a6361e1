// Real servers and helper programs for the MIDI tests that need them: a
// private Xvfb, a private JACK server on the dummy driver, and child processes
// whose standard output the test reads line by line. Every wait has a bound.
// Main thread of a test process.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "server_skip.h"  // SKIP_WITHOUT_SERVER_UNLESS_CI

// A child process; its standard output comes back through a pipe when asked.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // ends it (SIGTERM, then SIGKILL) if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `stdoutPath` null: output read through readLine; "" : discarded; else that file.
    // `quiet`: standard error discarded (servers that chatter). `workDir` null:
    // the test's own. False when it could not be started.
    bool start(const std::vector<std::string>& argv, const char* stdoutPath = nullptr, bool quiet = false,
               const char* workDir = nullptr);
    // The next line of output (without the newline); false at end or after `seconds`.
    bool readLine(std::string* line, double seconds);
    // Everything up to the end of its output, bytes as they are; false after `seconds`.
    bool readAll(std::string* text, double seconds);
    // Waits for the end; false when it still runs after `seconds`. `status` as waitpid's.
    bool wait(double seconds, int* status = nullptr);
    void terminate();
    bool running();
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// Xvfb on a free display number; sets DISPLAY for this process and its children.
class PrivateXServer {
public:
    bool start(std::string* error);
    void stop();
    ~PrivateXServer() { stop(); }

private:
    ChildProcess server_;
    std::string display_;
};

// `jackd -d dummy` under a private name; sets JACK_DEFAULT_SERVER so that this
// process and its children use it. start is false (reason in `error`) where
// jackd cannot run here.
class PrivateJackServer {
public:
    bool start(std::string* error);
    void stop();
    ~PrivateJackServer() { stop(); }
    const std::string& name() const { return name_; }

private:
    ChildProcess server_;
    std::string name_;
};

// Whether a JACK client can reach the server named by JACK_DEFAULT_SERVER now,
// without starting one.
bool jackServerAnswers();
// What a patchbay does, through a client of the test's own on the server
// JACK_DEFAULT_SERVER names: connects (or disconnects) two ports by name.
bool jackPatch(const std::string& source, const std::string& destination, bool connect);
// How many connections the port named `port` has now; -1 when it does not exist.
int jackConnectionCount(const std::string& port);
// Polls `condition` every 20 ms until true or `seconds` have passed.
bool waitFor(double seconds, bool (*condition)(void*), void* context);
// Everything `argv` prints to standard output, with its exit status.
bool runCapture(const std::vector<std::string>& argv, std::string* output, int* status, double seconds);
