/*
 * Runs and supervises child processes for the tests. ChildProcess forks and execs a program, can
 * pipe its standard output back, and reads that pipe with poll against a deadline. It reaps the
 * child by polling waitpid and ends it with SIGTERM, then SIGKILL. PrivateXServer learns Xvfb's
 * display from the first line on that pipe. PrivateJackServer starts jackd under a fixed name and
 * probes it with short-lived clients until it answers. jackPatch and jackConnectionCount each open
 * a client for a single request.
 */
#include "test_processes.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// A monotonic clock, so deadlines do not move when the wall clock is changed.
static double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

ChildProcess::~ChildProcess() { terminate(); }

bool ChildProcess::start(const std::vector<std::string>& argv, const char* stdoutPath, bool quiet,
                         const char* workDir) {
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the exec'd program. The descriptor that dup2 puts on
    // fd 1 loses the flag, so standard output survives the exec.
    if (!stdoutPath && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Servers go with the test, even when it is killed: a stray jackd
        // would keep later runs from starting one of their own.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Exit status 127 tells the parent, through wait, that chdir or exec failed. _exit avoids
        // flushing the stdio buffers that fork copied.
        if (workDir && chdir(workDir) != 0) _exit(127);
        if (!stdoutPath) {
            dup2(pipeFds[1], 1);
        } else {
            int fd = open(*stdoutPath ? stdoutPath : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 1);
        }
        if (quiet) {
            int fd = open("/dev/null", O_WRONLY);
            if (fd >= 0) dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    pid_ = pid;
    if (!stdoutPath) {
        // The parent must drop its write end; otherwise read would never see end-of-file after the
        // child exits.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    return true;
}

// Lines come from pending_ first, and a partial line is kept across calls. For example, with
// pending_ "ab\ncd", this call returns "ab" and leaves "cd" for later.
bool ChildProcess::readLine(std::string* line, double seconds) {
    double end = now() + seconds;
    for (;;) {
        size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            *line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return true;
        }
        if (out_ < 0) return false;
        double left = end - now();
        if (left <= 0) return false;
        pollfd p = {out_, POLLIN, 0};
        // The +1 ms stops a sub-millisecond remainder from truncating to a zero timeout that would
        // spin.
        int n = poll(&p, 1, (int)(left * 1000) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char buffer[512];
        ssize_t r = read(out_, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        // A read of 0 is end-of-file. Any unterminated text left over is returned as a last line.
        if (r <= 0) {
            close(out_);
            out_ = -1;
            if (pending_.empty()) return false;
            *line = pending_;
            pending_.clear();
            return true;
        }
        pending_.append(buffer, (size_t)r);
    }
}

// Polls every 20 ms without blocking. With seconds 0 it checks only once, which is how running()
// asks. An error other than EINTR counts as ended, with status 0.
bool ChildProcess::wait(double seconds, int* status) {
    if (pid_ < 0) return true;
    double end = now() + seconds;
    for (;;) {
        int s = 0;
        pid_t r = waitpid(pid_, &s, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            if (status) *status = s;
            pid_ = -1;
            if (out_ >= 0) {
                close(out_);
                out_ = -1;
            }
            return true;
        }
        if (now() >= end) return false;
        usleep(20000);
    }
}

void ChildProcess::terminate() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    // Gives the child 10 s to handle SIGTERM before it is killed.
    if (!wait(10.0)) {
        kill(pid_, SIGKILL);
        wait(10.0);
    }
}

bool ChildProcess::running() {
    if (pid_ < 0) return false;
    return !wait(0.0);
}

bool PrivateXServer::start(std::string* error) {
    // -displayfd 1 makes Xvfb choose a free display and write its number to fd 1, which is the
    // pipe.
    if (!server_.start({"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, nullptr, true)) {
        *error = "Xvfb could not be started";
        return false;
    }
    std::string number;
    if (!server_.readLine(&number, 60.0) || number.empty()) {
        *error = "Xvfb did not report a display within 60 s";
        server_.terminate();
        return false;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

void PrivateXServer::stop() {
    server_.terminate();
    if (!display_.empty()) unsetenv("DISPLAY");
    display_.clear();
}

// Discards JACK's messages, so probing for an absent server prints nothing.
static void silent(const char*) {}

bool jackServerAnswers() {
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    jack_status_t status;
    // JackNoStartServer makes the open fail instead of starting a server.
    jack_client_t* client = jack_client_open("midi-test-probe", JackNoStartServer, &status);
    if (!client) return false;
    jack_client_close(client);
    return true;
}

namespace {

// A client of the test's own, closed when it goes.
struct PatchClient {
    jack_client_t* client;
    PatchClient() {
        jack_set_error_function(silent);
        jack_set_info_function(silent);
        jack_status_t status;
        client = jack_client_open("midi-test-patch", JackNoStartServer, &status);
    }
    ~PatchClient() {
        if (client) jack_client_close(client);
    }
};

}  // namespace

bool jackPatch(const std::string& source, const std::string& destination, bool connect) {
    PatchClient patch;
    if (!patch.client) return false;
    const char* from = source.c_str();
    const char* to = destination.c_str();
    return (connect ? jack_connect(patch.client, from, to) : jack_disconnect(patch.client, from, to)) == 0;
}

int jackConnectionCount(const std::string& port) {
    PatchClient patch;
    if (!patch.client) return -1;
    jack_port_t* found = jack_port_by_name(patch.client, port.c_str());
    // Returns -1 both when no client could be opened and when the port is unknown.
    return found ? jack_port_connected(found) : -1;
}

// jackd keeps a registry of at most 8 servers in shared memory and reclaims a
// dead server's entry only for a server of the same name, so servers killed
// under other names would fill it for good ("Too many servers already
// active"). With no JACK server running at all, every entry is dead: remove it.
void clearDeadJackRegistry() {
    // pgrep exits 0 when a process's whole name matches.
    if (system("pgrep -x 'jackd|jackdbus' >/dev/null 2>&1") == 0) return;
    unlink("/dev/shm/jack-shm-registry");
}

bool PrivateJackServer::start(std::string* error) {
    clearDeadJackRegistry();
    // One fixed name, so that a test server that died reclaims its own entry;
    // the tests that start one hold CTest's "jackd" resource lock.
    name_ = "pd-midi-test";
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    // The dummy driver at 48000 Hz with 1024-frame periods runs one cycle about every 21.3 ms
    // (1024 / 48000 s). --no-realtime needs no real-time privileges.
    if (!server_.start({"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "48000", "-p", "1024"}, "", true)) {
        *error = "jackd could not be started";
        return false;
    }
    double end = now() + 60.0;
    while (now() < end) {
        // Reaping here tells a jackd that exited at once apart from one that is still starting.
        if (!server_.running()) {
            *error = "jackd ended at once: it cannot run here";
            return false;
        }
        if (jackServerAnswers()) return true;
        usleep(100000);
    }
    *error = "jackd did not answer within 60 s";
    server_.terminate();
    return false;
}

void PrivateJackServer::stop() { server_.terminate(); }

// The condition is evaluated at least once, even when seconds is 0.
bool waitFor(double seconds, bool (*condition)(void*), void* context) {
    double end = now() + seconds;
    for (;;) {
        if (condition(context)) return true;
        if (now() >= end) return false;
        usleep(20000);
    }
}

// Begins with whatever readLine had buffered. It returns true only at end-of-file, or at once when
// the pipe is already closed.
bool ChildProcess::readAll(std::string* text, double seconds) {
    double end = now() + seconds;
    *text = pending_;
    pending_.clear();
    while (out_ >= 0) {
        double left = end - now();
        if (left <= 0) return false;
        pollfd p = {out_, POLLIN, 0};
        int n = poll(&p, 1, (int)(left * 1000) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char buffer[4096];
        ssize_t r = read(out_, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            close(out_);
            out_ = -1;
            break;
        }
        text->append(buffer, (size_t)r);
    }
    return true;
}

bool runCapture(const std::vector<std::string>& argv, std::string* output, int* status, double seconds) {
    ChildProcess child;
    if (!child.start(argv)) return false;
    // One deadline covers both steps: if readAll takes 3 s of 10, wait gets 7. On failure, child's
    // destructor terminates the process.
    double end = now() + seconds;
    if (!child.readAll(output, seconds)) return false;
    double left = end - now();
    // A spent budget becomes 0, so wait makes one non-blocking check.
    return child.wait(left > 0 ? left : 0.0, status);
}
