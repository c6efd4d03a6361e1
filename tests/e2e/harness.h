// End-to-end harness: the real program on a private X server, driven like a user.
//
// A test makes three things, in this order, and the destructors undo them:
//
//   e2e::XServer x;                        // a private Xvfb, 1920 x 1080 x 24 (ok() tells)
//   e2e::Scratch s(3.0);                   // a scratch copy of demo/ with a real 3 s mp3
//   e2e::Program p(x, s, {"-editor"});     // build's particle-demo started in s.dir()
//   unsigned long w = p.waitForWindow(60); // its window "Editor" (0 when it never came)
//   x.focus(w); x.key("m b");              // real key presses through the X server
//   int status = p.waitForExit(60);        // exit status, kTimedOut, or kSignalled
//   std::string text = s.read("script.autosave.txt");
//
// Everything that waits takes a bound in seconds and polls for what it
// expects (a window, a file, an exit); nothing waits for a fixed time alone.
// The bounds are generous: a frame of the real program takes about a third
// of a second on a software renderer, and start-up a few seconds more.
//
// The mp3 is made from a generated tone with Debian's `lame`, once per length
// per build directory (cached beside the build, never committed). The program
// runs with SDL_AUDIODRIVER=dummy unless the test says otherwise, so its
// music layer keeps time on its silent output, paced by the system clock, and
// the tests make no sound. Its standard output and error go to files beside
// the working directory (programOutput / programErrors), so the working
// directory holds only what the program itself wrote.
//
// Tools: Xvfb, xdotool, xwininfo, ImageMagick's import, lame. Set
// PD_E2E_KEEP=1 to keep the scratch folders for a look after a failure.
// Main thread of a test process; one Program per XServer at a time is usual.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

enum : int { kTimedOut = -1000, kSignalled = -1001 };

// Polls `condition` every `pollSeconds` until it holds (true) or `timeoutSeconds` pass (false).
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds = 0.05);
// Seconds on the monotonic clock, for measuring how long something took.
double now();

// Runs a command to its end, at most `timeoutSeconds` (then it is killed).
// Returns its exit status (kTimedOut, kSignalled); `output` receives its
// standard output. `env` entries "NAME=value" are added, "NAME=" unsets.
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr, double timeoutSeconds = 60,
               const std::vector<std::string>& env = {});

// An RGB picture read from the screen.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom
    struct Pixel {
        int r, g, b;
    };
    Pixel at(int x, int y) const;
    bool empty() const { return rgb.empty(); }
};

// A private X server (Xvfb) on a display number it finds itself (-displayfd).
class XServer {
public:
    explicit XServer(int width = 1920, int height = 1080);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return pid_ > 0; }
    // Ends the server at once (SIGKILL), as a crash would: every client's
    // connection breaks. The test's own connections must be closed first.
    void kill();
    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }       // why it did not start

    // A command with DISPLAY set to this server.
    int run(const std::vector<std::string>& argv, std::string* output = nullptr, double timeoutSeconds = 30) const;

    // Top-level windows whose name matches the regular expression; `pid` > 0
    // keeps only that process's windows.
    std::vector<unsigned long> findWindows(const std::string& nameRegex, pid_t pid = 0) const;
    // The first such window within the bound, or 0.
    unsigned long waitForWindow(const std::string& nameRegex, double timeoutSeconds, pid_t pid = 0) const;

    // True once the window is mapped and can be seen (and focused).
    bool viewable(unsigned long window) const;

    // Input, all through the X server as a user's devices would send it.
    // Keys go to the focused window; without a window manager, focus() sets it.
    bool focus(unsigned long window) const;
    bool key(const std::string& keys) const;  // xdotool key names: "Escape", "space", "alt+b", "m m n"
    bool keyDown(const std::string& key) const;
    bool keyUp(const std::string& key) const;
    bool moveMouse(int x, int y) const;
    // Relative moves reach the interface's pointer reading without a window manager.
    bool moveMouseRelative(int dx, int dy) const;
    bool buttonDown(int button = 1) const;
    bool buttonUp(int button = 1) const;
    bool click(int x, int y, int button = 1) const;

    // A window's origin and size on the screen; false when it does not exist.
    bool windowGeometry(unsigned long window, int* x, int* y, int* width, int* height) const;
    // The window manager's close request (WM_DELETE_WINDOW), as a close
    // button sends it; works without a window manager.
    bool requestClose(unsigned long window) const;
    // Destroys the window from outside, as a rude client may (xdotool windowclose).
    bool destroyWindow(unsigned long window) const;

    // The whole screen, or one window, as it is shown now.
    Image screenshot(unsigned long window = 0) const;

    // Waits for a message box with this caption, then answers it with Return.
    bool answerMessageBox(const std::string& caption, double timeoutSeconds) const;

private:
    pid_t pid_ = 0;
    std::string display_;
    std::string error_;
};

// A scratch working folder: a copy of demo/ (shaders, textures, the default
// script; not its music, autosave or interface settings) and a real mp3 of
// `musicSeconds` as "music.mp3" (none when 0). Removed at destruction.
class Scratch {
public:
    explicit Scratch(double musicSeconds = 3.0, bool copyDemoScript = true);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool ok() const { return !dir_.empty() && error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& dir() const { return dir_; }  // the program's working directory
    std::string path(const std::string& name) const;
    // The n-th program started here writes its own pair of files, so two
    // programs running side by side in one folder never share one.
    std::string programOutput(int n = 1) const { return root_ + "/stdout" + logTag(n) + ".txt"; }
    std::string programErrors(int n = 1) const { return root_ + "/stderr" + logTag(n) + ".txt"; }
    int nextProgram() const { return ++programs_; }

    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;  // "" when missing
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;
    // The names directly in the working directory, sorted.
    std::vector<std::string> list() const;
    // Waits until the file exists (and, with `text`, contains it).
    bool waitForFile(const std::string& name, double timeoutSeconds, const std::string& text = "") const;

private:
    static std::string logTag(int n) { return n == 1 ? "" : "-" + std::to_string(n); }
    std::string root_;
    std::string dir_;
    std::string error_;
    mutable int programs_ = 0;
};

// The program under test, started in the scratch folder on the X server.
class Program {
public:
    // `launcher`, when given, is the command the program is started through
    // (e.g. setpriv, to run it as another user).
    Program(const XServer& x, const Scratch& s, const std::vector<std::string>& args = {},
            const std::vector<std::string>& env = {}, const std::vector<std::string>& launcher = {});
    ~Program();  // kills it when it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Its window titled "Editor", once mapped; 0 when none came within the
    // bound or the program ended first.
    unsigned long waitForWindow(double timeoutSeconds);
    // Exit status; kTimedOut when still running at the bound, kSignalled when killed by a signal.
    int waitForExit(double timeoutSeconds);
    void kill();
    std::string errors() const;  // what it wrote to standard error so far

private:
    const XServer& x_;
    const Scratch& s_;
    int number_ = 1;  // which of the programs started in s_
    pid_t pid_ = 0;
    int status_ = kTimedOut;
};

// The path of the program under test and of the demo folder it is copied from.
std::string programPath();
std::string demoDir();

// A script file's text: one keyframe per time, every value `value`.
std::string scriptText(const std::vector<float>& times, float value = 0.5f);
// The keyframe times of a script file's text (its count line first); empty when unreadable.
std::vector<float> scriptTimes(const std::string& text);

// One line per decoded frame of a video file's stream ("0:v:0", "0:a:0"):
// its times and checksum, as ffmpeg's framemd5 gives them, headers left out.
// Equal texts: the same pictures (or sound) at the same times.
std::string decodedChecksums(const std::string& file, const std::string& stream);

}  // namespace e2e
