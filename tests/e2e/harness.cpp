/*
 * Runs outside programs for end-to-end tests. spawn starts each child as the leader of its own
 * process group, with its standard streams sent to files or /dev/null and its environment changed,
 * and reap waits for it within a time limit and kills the whole group when the limit runs out.
 * XServer starts a private Xvfb, reads its display number through -displayfd, and drives windows,
 * keys, the mouse and screenshots by running xwininfo, xprop, xdotool and import with DISPLAY
 * pointed at that server. Scratch builds a temporary work folder from the demo folder plus a
 * cached tone mp3. Program launches the demo in that folder against the server and records how it
 * ended. The script helpers write and read the keyframe text format, and decodedChecksums filters
 * ffmpeg's per-frame checksums.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "file_text.h"

namespace fs = std::filesystem;

namespace e2e {

// In x11_close.cpp: the one piece that speaks X11 itself.
bool sendCloseRequest(const std::string& display, unsigned long window);

namespace {

// Time limit in seconds for each run of a helper tool such as xwininfo, xprop or xdotool.
const double kToolTimeout = 30;

// Each entry is "NAME=value", and entries without '=' are skipped; an empty value unsets the
// variable, so "DISPLAY=" removes DISPLAY, while "SDL_AUDIODRIVER=dummy" sets it; entries apply in
// order, so a later one overrides an earlier one.
void applyEnv(const std::vector<std::string>& env) {
    for (const std::string& entry : env) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        std::string value = entry.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// An empty path or a failed open falls back to /dev/null, so the child still gets a usable
// descriptor for that stream; files that are created get mode 0644.
int openOrNull(const std::string& path, int flags) {
    int fd = path.empty() ? -1 : open(path.c_str(), flags, 0644);
    return fd >= 0 ? fd : open("/dev/null", O_RDWR);
}

// fork + exec with the environment changes, folder and output files given.
// The child leads a process group of its own, so kill() ends its children too.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
            const std::string& outPath, const std::string& errPath, int keepFd = -1) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Flushing every stdio buffer before fork keeps pending output from being written twice, once
    // by each process.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;  // parent, or -1
    // Making the child a group leader is what lets kill(-pid, ...) in reap and Program::kill also
    // reach anything the child starts.
    setpgid(0, 0);
    // With /dev/null as standard input, a tool never waits on the terminal.
    int in = open("/dev/null", O_RDONLY);
    int out = openOrNull(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    int err = openOrNull(errPath, O_WRONLY | O_CREAT | O_TRUNC);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Closes every inherited descriptor from 3 to 1023, including the ones just copied onto 0-2,
    // except keepFd, which Xvfb needs for -displayfd.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    // The environment is changed only in the child, after fork, so the test process's own
    // environment stays as it was.
    applyEnv(env);
    // Signals as a terminal would leave them: a test run started in the
    // background (where the shell ignores SIGINT and SIGQUIT) must not pass
    // that on, or the program keeps ignoring the signals a test sends it.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    // The signal mask is inherited across exec just as the dispositions are, so it is emptied as
    // well.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Exit statuses 126 (folder cannot be entered) and 127 (program cannot be executed) follow the
    // shell's meaning and reach the caller as ordinary statuses.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
}

// The status of a finished child in the harness's terms.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : kSignalled; }

// Waits for the child within the bound; kills it (and its group) at the bound.
int reap(pid_t pid, double timeoutSeconds) {
    // Polls waitpid with WNOHANG every 10 ms, so a child that has finished is reaped without
    // blocking.
    int raw = 0;
    bool done = waitUntil([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, timeoutSeconds, 0.01);
    if (done) return statusOf(raw);
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // After the SIGKILLs this blocking wait reaps the child, so no zombie is left behind; the
    // caller then gets kTimedOut instead of a status.
    waitpid(pid, &raw, 0);
    return kTimedOut;
}

// mkstemp creates the file empty, and the child later truncates it; a suffix is added to the name
// only when mkstemp failed.
std::string tempPath(const char* what) {
    char name[] = "/tmp/pd-e2e-tool-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name) + (fd >= 0 ? "" : what);
}

// Formats an id such as 0x600002, the form xwininfo, xprop and xdotool take for -id and window
// arguments.
std::string hexId(unsigned long window) {
    char text[32];
    snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// A 16-bit stereo WAV of a soft 440 Hz tone with a short fade at both ends.
bool writeToneWav(const std::string& path, double seconds) {
    const int rate = 44100;
    const int channels = 2;
    // Frames are rounded to the nearest whole frame: 2.5 s gives 110250 frames, and with 2
    // channels of 2 bytes each, 441000 data bytes.
    const uint32_t frames = (uint32_t)std::lround(seconds * rate);
    const uint32_t dataBytes = frames * channels * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // A 44-byte header: the RIFF size counts the 36 header bytes after the first 8 plus the data,
    // then a 16-byte PCM fmt chunk (format 1) with byte rate 176400 and block align 4.
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // The fade lasts 10 ms, which is 441 frames; gain rises linearly from 0 at both ends to 0.25,
    // so frame 220 plays at about 0.125.
    const double fade = 0.01 * rate;
    for (uint32_t i = 0; i < frames; ++i) {
        double gain = 0.25;
        if (i < fade) gain *= i / fade;
        if (frames - i < fade) gain *= (frames - i) / fade;
        // The same sample goes to left and right, so the two channels are identical.
        int16_t sample = (int16_t)std::lround(32767.0 * gain * std::sin(2.0 * M_PI * 440.0 * i / rate));
        u16((uint16_t)sample);
        u16((uint16_t)sample);
    }
    // True only if every write succeeded, that is, the stream's fail bit was never set.
    return (bool)out;
}

// The tone as an mp3, made once per length and kept in the build's cache.
std::string cachedTone(double seconds, std::string* error) {
    std::error_code ec;
    // An error here is ignored; a folder that could not be made shows up as the failed wav write
    // below.
    fs::create_directories(E2E_CACHE_DIR, ec);
    char name[64];
    // The cache key is the length in whole milliseconds: 2.5 s gives "/tone-2500-ms.mp3", and
    // lengths that round to the same millisecond share one file.
    snprintf(name, sizeof name, "/tone-%ld-ms.mp3", std::lround(seconds * 1000));
    std::string path = std::string(E2E_CACHE_DIR) + name;
    // The file only appears under this name through the rename below, so finding it means a
    // complete mp3.
    if (fs::exists(path)) return path;
    // Made under a name of this process, then renamed: parallel tests never
    // see half a file.
    std::string stem = path + "." + std::to_string(getpid());
    if (!writeToneWav(stem + ".wav", seconds)) {
        *error = "cannot write " + stem + ".wav";
        return "";
    }
    int status = runCommand({"lame", "--quiet", "-b", "128", stem + ".wav", stem + ".mp3"}, nullptr, 120);
    fs::remove(stem + ".wav", ec);
    // The rename stays within the cache folder, so a process running in parallel sees either no
    // file or a whole one.
    if (status != 0 || rename((stem + ".mp3").c_str(), path.c_str()) != 0) {
        *error = "lame failed to make " + path;
        fs::remove(stem + ".mp3", ec);
        return "";
    }
    return path;
}

}  // namespace

// The steady clock is unaffected by changes to the wall clock; only differences between two calls
// mean anything.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The condition is tested at least once, even with a zero timeout; after the deadline, false is
// returned at the next time check without testing the condition again.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds) {
    const double end = now() + timeoutSeconds;
    for (;;) {
        if (condition()) return true;
        if (now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
    }
}

// Standard error always goes to /dev/null and the working folder is inherited; standard output is
// caught in a temporary file only when output is asked for, and a failed fork is reported as
// kSignalled.
int runCommand(const std::vector<std::string>& argv, std::string* output, double timeoutSeconds,
               const std::vector<std::string>& env) {
    std::string outPath = output ? tempPath(".out") : "";
    pid_t pid = spawn(argv, env, "", outPath, "");
    if (pid < 0) return kSignalled;
    int status = reap(pid, timeoutSeconds);
    if (output) {
        *output = fileText(outPath);
        unlink(outPath.c_str());
    }
    return status;
}

// Both paths are fixed when the harness is built.
std::string programPath() { return E2E_PROGRAM; }
std::string demoDir() { return E2E_DEMO_DIR; }

// Rows run from the top, 3 bytes per pixel, so (2, 1) in a 10-pixel-wide image starts at byte 36;
// outside the image the result is {-1, -1, -1}, which no real pixel equals.
Image::Pixel Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Pixel{-1, -1, -1};
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return Pixel{p[0], p[1], p[2]};
}

// ---- XServer ----

XServer::XServer(int width, int height) {
    // Xvfb writes its display number and a newline into this pipe; fds[1] is passed as keepFd so
    // it survives spawn's closing loop.
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: the server keeps its state when the last client leaves (the
    // tools here connect and leave all the time).
    pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"},
                      {}, "", "", "", fds[1]);
    // The parent closes its write end at once, so that read() sees end of file if Xvfb exits
    // without reporting, instead of waiting out the whole 30 s.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error_ = "cannot start Xvfb";
        return;
    }
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    const double end = now() + 30;
    // Reads one byte at a time until the newline, polling in 100 ms steps within 30 s: "99\n"
    // gives display ":99".
    while (now() < end) {
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // Without a number the server is killed and reaped here, and pid_ stays unset, so the
    // destructor leaves it alone.
    if (number.empty()) {
        error_ = "Xvfb did not report a display";
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
}

XServer::~XServer() {
    // Sends SIGTERM and allows 10 s; if the server is still alive then, reap kills its group with
    // SIGKILL.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (reap(pid_, 10) == kTimedOut) return;  // reap killed it
}

void XServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap(pid_, 10);
    // A pid_ of zero makes the destructor and a second kill() do nothing.
    pid_ = 0;
}

// Only DISPLAY is changed; every other variable comes from the test process.
int XServer::run(const std::vector<std::string>& argv, std::string* output, double timeoutSeconds) const {
    return runCommand(argv, output, timeoutSeconds, {"DISPLAY=" + display_});
}

std::vector<unsigned long> XServer::findWindows(const std::string& nameRegex, pid_t pid) const {
    // xwininfo reads every name, also the UTF-8 ones SDL's message boxes carry.
    std::vector<unsigned long> windows;
    std::string tree;
    // If the tool fails, the list comes back empty.
    if (run({"xwininfo", "-root", "-tree"}, &tree, kToolTimeout) != 0) return windows;
    const std::regex pattern(nameRegex);
    std::istringstream lines(tree);
    std::string line;
    while (std::getline(lines, line)) {
        // '     0x600002 "Cap": ()  200x100+50+33  +50+33'
        size_t id = line.find("0x");
        size_t open = line.find(" \"", id);
        size_t close = line.find("\":", open == std::string::npos ? 0 : open + 2);
        if (id == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
        // The id must be the line's first non-space text; this skips header lines such as
        // "xwininfo: Window id: 0x... (the root window)", where "0x" appears later in the line.
        if (line.find_first_not_of(' ') != id) continue;
        std::string name = line.substr(open + 2, close - open - 2);
        if (!std::regex_search(name, pattern)) continue;
        // Base 16 with strtoul also accepts the "0x" prefix.
        unsigned long window = strtoul(line.c_str() + id, nullptr, 16);
        // With a pid given, windows whose _NET_WM_PID (printed as "_NET_WM_PID(CARDINAL) = 1234")
        // is missing or different are dropped.
        if (pid > 0) {
            std::string prop;
            run({"xprop", "-id", hexId(window), "_NET_WM_PID"}, &prop, kToolTimeout);
            size_t eq = prop.find(" = ");
            if (eq == std::string::npos || atol(prop.c_str() + eq + 3) != pid) continue;
        }
        windows.push_back(window);
    }
    return windows;
}

// Returns the first match in xwininfo's tree order, or 0 if none appears in time.
unsigned long XServer::waitForWindow(const std::string& nameRegex, double timeoutSeconds, pid_t pid) const {
    unsigned long found = 0;
    waitUntil(
        [&] {
            std::vector<unsigned long> windows = findWindows(nameRegex, pid);
            if (!windows.empty()) found = windows.front();
            return found != 0;
        },
        timeoutSeconds, 0.1);
    return found;
}

// "IsViewable" means the window and all its ancestors are mapped; "IsUnMapped" and "IsUnviewable"
// count as not viewable.
bool XServer::viewable(unsigned long window) const {
    std::string info;
    if (run({"xwininfo", "-id", hexId(window)}, &info, kToolTimeout) != 0) return false;
    return info.find("Map State: IsViewable") != std::string::npos;
}

bool XServer::focus(unsigned long window) const {
    // A window only takes the focus once it is mapped; that may be a moment after it exists.
    return waitUntil(
        [&] { return run({"xdotool", "windowfocus", "--sync", hexId(window)}, nullptr, kToolTimeout) == 0; },
        kToolTimeout, 0.2);
}

// Each whitespace-separated word becomes its own xdotool key sequence, 30 ms apart: "ctrl+s
// Return" sends two.
bool XServer::key(const std::string& keys) const {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
    std::istringstream words(keys);
    std::string word;
    while (words >> word) argv.push_back(word);
    return run(argv, nullptr, kToolTimeout) == 0;
}

// A key pressed with keyDown stays down until a matching keyUp.
bool XServer::keyDown(const std::string& key) const {
    return run({"xdotool", "keydown", key}, nullptr, kToolTimeout) == 0;
}

bool XServer::keyUp(const std::string& key) const { return run({"xdotool", "keyup", key}, nullptr, kToolTimeout) == 0; }

// --sync makes xdotool wait until the pointer has actually arrived.
bool XServer::moveMouse(int x, int y) const {
    return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}, nullptr, kToolTimeout) == 0;
}

// "--" keeps a negative offset such as -5 from being read as an option.
bool XServer::moveMouseRelative(int dx, int dy) const {
    return run({"xdotool", "mousemove_relative", "--sync", "--", std::to_string(dx), std::to_string(dy)}, nullptr,
               kToolTimeout) == 0;
}

bool XServer::buttonDown(int button) const {
    return run({"xdotool", "mousedown", std::to_string(button)}, nullptr, kToolTimeout) == 0;
}

bool XServer::buttonUp(int button) const {
    return run({"xdotool", "mouseup", std::to_string(button)}, nullptr, kToolTimeout) == 0;
}

bool XServer::click(int x, int y, int button) const {
    return moveMouse(x, y) && run({"xdotool", "click", std::to_string(button)}, nullptr, kToolTimeout) == 0;
}

// Reads the X=, Y=, WIDTH= and HEIGHT= lines of the --shell output and ignores the rest; all four
// pointers must be valid, and the result is true only when all four were found.
bool XServer::windowGeometry(unsigned long window, int* x, int* y, int* width, int* height) const {
    std::string output;
    if (run({"xdotool", "getwindowgeometry", "--shell", hexId(window)}, &output, kToolTimeout) != 0) return false;
    int found = 0;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        int* target = nullptr;
        if (line.rfind("X=", 0) == 0) target = x;
        if (line.rfind("Y=", 0) == 0) target = y;
        if (line.rfind("WIDTH=", 0) == 0) target = width;
        if (line.rfind("HEIGHT=", 0) == 0) target = height;
        if (!target) continue;
        *target = atoi(line.c_str() + line.find('=') + 1);
        ++found;
    }
    return found == 4;
}

bool XServer::requestClose(unsigned long window) const { return sendCloseRequest(display_, window); }

// Goes through xdotool windowclose, not through sendCloseRequest as requestClose does.
bool XServer::destroyWindow(unsigned long window) const {
    return run({"xdotool", "windowclose", hexId(window)}, nullptr, kToolTimeout) == 0;
}

Image XServer::screenshot(unsigned long window) const {
    Image image;
    std::string ppm;
    // A window of 0 captures the root window, which is the whole screen.
    std::string target = window ? hexId(window) : "root";
    if (run({"import", "-window", target, "-depth", "8", "ppm:-"}, &ppm, 60) != 0) return image;
    // "P6 <width> <height> <max>" and one white-space byte, then the pixels.
    std::istringstream head(ppm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    head >> magic >> width >> height >> maxValue;
    if (magic != "P6" || width <= 0 || height <= 0 || maxValue != 255) return image;
    // tellg() now stands on the single white-space byte after the maximum value, and +1 skips it:
    // after "P6\n1200 675\n255\n" the pixels begin.
    size_t start = (size_t)head.tellg() + 1;
    size_t bytes = size_t(width) * height * 3;
    // Output shorter than the header promises gives an empty Image.
    if (ppm.size() < start + bytes) return image;
    image.width = width;
    image.height = height;
    image.rgb.assign(ppm.begin() + start, ppm.begin() + start + bytes);
    return image;
}

bool XServer::answerMessageBox(const std::string& caption, double timeoutSeconds) const {
    // The caption is placed into a regular expression between ^ and $, so any characters in it
    // that have a meaning in regular expressions are read as such.
    unsigned long box = waitForWindow("^" + caption + "$", timeoutSeconds);
    if (!box) return false;
    // The box takes Return for its default button once it has the focus.
    return waitUntil(
        [&] {
            focus(box);
            key("Return");
            // The box counts as answered only once no window with that caption is left; until then
            // focus and Return are tried again every 0.5 s.
            return findWindows("^" + caption + "$").empty();
        },
        timeoutSeconds, 0.5);
}

// ---- Scratch ----

Scratch::Scratch(double musicSeconds, bool copyDemoScript) {
    char name[] = "/tmp/pd-e2e-XXXXXX";
    if (!mkdtemp(name)) {
        error_ = "mkdtemp failed";
        return;
    }
    // Files go in root_/work, so a file named "../x" lands next to the work folder, where list()
    // does not see it.
    root_ = name;
    dir_ = root_ + "/work";
    std::error_code ec;
    fs::create_directories(dir_, ec);
    // What the program reads at run time; what a run of the demo leaves behind
    // is not copied, nor the tempo (its grid would snap every drag): a test
    // that wants one writes it.
    for (const fs::directory_entry& entry : fs::directory_iterator(demoDir(), ec)) {
        std::string leaf = entry.path().filename().string();
        if (leaf == "music.mp3" || leaf == "script.autosave.txt" || leaf == "imgui.ini" ||
            leaf == "script.autosave.txt.lock" || leaf == "tempo.txt")
            continue;
        if (leaf == "script.txt" && !copyDemoScript) continue;
        fs::copy(entry.path(), dir_ + "/" + leaf, fs::copy_options::recursive, ec);
        if (ec) error_ = "cannot copy " + entry.path().string();
    }
    // With no positive length, the folder gets no music.mp3 at all.
    if (musicSeconds > 0) {
        std::string tone = cachedTone(musicSeconds, &error_);
        if (!tone.empty()) fs::copy_file(tone, dir_ + "/music.mp3", ec);
        if (ec) error_ = "cannot copy the music";
    }
}

Scratch::~Scratch() {
    // If PD_E2E_KEEP is set to any value, the folder is kept for inspection.
    if (root_.empty() || getenv("PD_E2E_KEEP")) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string Scratch::path(const std::string& name) const { return dir_ + "/" + name; }

void Scratch::write(const std::string& name, const std::string& text) const {
    std::ofstream out(path(name), std::ios::binary);
    out << text;
}

std::string Scratch::read(const std::string& name) const { return fileText(path(name)); }

bool Scratch::exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }

void Scratch::remove(const std::string& name) const { unlink(path(name).c_str()); }

// Names are sorted, so a listing taken before a run compares equal to one taken after, whatever
// order the folder returns them in.
std::vector<std::string> Scratch::list() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// With an empty text this waits only for the file to exist; otherwise the text must appear in it,
// so a file still being written is read again.
bool Scratch::waitForFile(const std::string& name, double timeoutSeconds, const std::string& text) const {
    return waitUntil(
        [&] { return exists(name) && (text.empty() || read(name).find(text) != std::string::npos); },
        timeoutSeconds, 0.1);
}

// ---- Program ----

Program::Program(const XServer& x, const Scratch& s, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::vector<std::string>& launcher)
    : x_(x), s_(s) {
    std::vector<std::string> argv = launcher;
    argv.push_back(programPath());
    argv.insert(argv.end(), args.begin(), args.end());
    // The silent output keeps exact time and makes no sound; only this
    // server is used, whatever the test's own environment holds.
    std::vector<std::string> fullEnv = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    // Each launch from the same Scratch gets its own number, and with it its own output and error
    // files.
    number_ = s.nextProgram();
    pid_ = spawn(argv, fullEnv, s.dir(), s.programOutput(number_), s.programErrors(number_));
}

Program::~Program() { kill(); }

// Returns true while waitpid reports no change; once the child has been reaped, pid_ is negative
// and this returns false from then on.
bool Program::running() {
    if (pid_ <= 0) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    status_ = statusOf(raw);
    pid_ = -pid_;  // remembered for errors and logs, no longer waited for
    return false;
}

// Stops early, returning 0, if the program exits; it accepts only viewable windows titled exactly
// "Editor" with this pid, and the last such window found wins.
unsigned long Program::waitForWindow(double timeoutSeconds) {
    unsigned long found = 0;
    waitUntil(
        [&] {
            if (!running()) return true;
            for (unsigned long window : x_.findWindows("^Editor$", pid_))
                if (x_.viewable(window)) found = window;
            return found != 0;
        },
        timeoutSeconds, 0.1);
    return found;
}

// Gives kTimedOut and leaves the program running if it has not exited within the limit.
int Program::waitForExit(double timeoutSeconds) {
    if (!waitUntil([&] { return !running(); }, timeoutSeconds, 0.02)) return kTimedOut;
    return status_;
}

// Kills the group and then the process, and waits for it to finish; the status is kSignalled
// however the program would have ended. The destructor calls this, so no program outlives its
// Program object.
void Program::kill() {
    if (!running()) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = kSignalled;
    pid_ = -pid_;
}

std::string Program::errors() const { return fileText(s_.programErrors(number_)); }

// ---- scripts ----

std::string scriptText(const std::vector<float>& times, float value) {
    // A count line, then one line per keyframe: the time with two decimals, a tab, and 18 copies
    // of value with five decimals each. Times {0, 1.5} with value 0.5 give "2\n0.00\t0.50000
    // 0.50000 ...\n1.50\t...".
    std::string text = std::to_string(times.size()) + "\n";
    char number[64];
    for (float t : times) {
        snprintf(number, sizeof number, "%.2f\t", t);
        text += number;
        for (int i = 0; i < 18; ++i) {
            snprintf(number, sizeof number, i ? " %.5f" : "%.5f", value);
            text += number;
        }
        text += "\n";
    }
    return text;
}

// Each keyframe is 19 numbers, the time followed by 18 values; a negative count or any missing or
// unreadable number gives an empty vector, and text after the counted keyframes is ignored.
std::vector<float> scriptTimes(const std::string& text) {
    std::istringstream in(text);
    std::vector<float> times;
    int count = 0;
    if (!(in >> count) || count < 0) return {};
    for (int k = 0; k < count; ++k) {
        float fields[19];
        for (float& f : fields)
            if (!(in >> f)) return {};
        times.push_back(fields[0]);
    }
    return times;
}

std::string decodedChecksums(const std::string& file, const std::string& stream) {
    std::string out;
    // ffmpeg's exit status is not checked; a decode that fails simply yields fewer lines or none.
    runCommand({"ffmpeg", "-v", "error", "-i", file, "-map", stream, "-f", "framemd5", "-"}, &out, 120);
    std::string lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        // Lines starting with '#' are dropped and the per-frame lines are kept with their
        // newlines, so two decodes can be compared as plain strings.
        if (out[at] != '#') lines += out.substr(at, end - at + 1);
        at = end + 1;
    }
    return lines;
}

}  // namespace e2e
