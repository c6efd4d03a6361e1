#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// How long the caller waits for the child to own the selection.
static const int kReadyTimeoutMs = 5000;

static int ignoreXError(Display*, XErrorEvent*) { return 0; }  // e.g. a requestor that went away
static int serverGone(Display*) { _exit(0); }

// The child's own descriptors: /dev/null for 0, 1 and 2, the ready pipe as 3,
// nothing else (no pipe of a test, no connection of the caller's stays open).
static int detach(int readyFd) {
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    if (readyFd != 3) {
        dup2(readyFd, 3);
    }
    close_range(4, ~0u, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    return 3;
}

static void reply(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xselection.type = SelectionNotify;
    event.xselection.display = request.display;
    event.xselection.requestor = request.requestor;
    event.xselection.selection = request.selection;
    event.xselection.target = request.target;
    event.xselection.property = property;
    event.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, 0, &event);
    XFlush(display);
}

// Owns CLIPBOARD with `text` and answers for it until another client takes the
// selection or the connection to the server ends. Never returns.
[[noreturn]] static void serveSelection(const char* text, int readyFd) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) _exit(1);
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(serverGone);

    size_t length = strlen(text);
    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest == 0) maxRequest = XMaxRequestSize(display);
    if ((long)length > maxRequest * 4 - 1024) _exit(1);  // would need incremental transfer

    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom targets = XInternAtom(display, "TARGETS", False);
    Atom timestamp = XInternAtom(display, "TIMESTAMP", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom textAtom = XInternAtom(display, "TEXT", False);
    Atom plain = XInternAtom(display, "text/plain", False);
    Atom plainUtf8 = XInternAtom(display, "text/plain;charset=utf-8", False);
    Atom stamp = XInternAtom(display, "PD_TIMESTAMP", False);

    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);

    // Owning a selection wants a real server time, not CurrentTime: an empty
    // append to a property of our window reports one.
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    Time ownedSince = event.xproperty.time;

    XSetSelectionOwner(display, clipboard, window, ownedSince);
    if (XGetSelectionOwner(display, clipboard) != window) _exit(1);
    pid_t self = getpid();
    if (write(readyFd, &self, sizeof self) != (ssize_t)sizeof self) _exit(1);
    close(readyFd);

    for (;;) {
        XNextEvent(display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard) _exit(0);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        // Clients of old conventions leave the property None: use the target.
        Atom property = request.property != None ? request.property : request.target;
        Atom target = request.target;
        if (request.selection != clipboard) {
            property = None;
        } else if (target == targets) {
            Atom offered[] = {targets, timestamp, utf8, XA_STRING, textAtom, plain, plainUtf8};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            (const unsigned char*)offered, (int)(sizeof offered / sizeof offered[0]));
        } else if (target == timestamp) {
            long when = (long)ownedSince;
            XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            (const unsigned char*)&when, 1);
        } else if (target == utf8 || target == XA_STRING || target == plain || target == plainUtf8 ||
                   target == textAtom) {
            Atom type = target == textAtom ? XA_STRING : target;
            XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                            (const unsigned char*)text, (int)length);
        } else {
            property = None;
        }
        reply(display, request, property);
    }
}

int putClipboardText(const char* text, int* serverPid) {
    const char* displayName = getenv("DISPLAY");
    if (!displayName || !*displayName) return -1;

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return -1;
    pid_t first = fork();
    if (first < 0) {
        close(ready[0]);
        close(ready[1]);
        return -1;
    }
    if (first == 0) {
        // Only async-signal-safe steps until the second fork; the server is a
        // grandchild in a session of its own, so no one has to reap it and no
        // terminal or process group of the caller reaches it.
        close(ready[0]);
        setsid();
        pid_t second = fork();
        if (second != 0) _exit(second < 0 ? 1 : 0);
        serveSelection(text, detach(ready[1]));
    }
    close(ready[1]);
    int status;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }

    // The server writes its id once it owns the selection; end of file or the
    // time running out means it could not.
    pid_t server = 0;
    size_t got = 0;
    while (got < sizeof server) {
        pollfd waitFor = {ready[0], POLLIN, 0};
        int n = poll(&waitFor, 1, kReadyTimeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t r = read(ready[0], (char*)&server + got, sizeof server - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
    }
    close(ready[0]);
    if (got != sizeof server) return -1;
    if (serverPid) *serverPid = server;
    return 0;
}
