// Outliving the main window under X11.
//
// Another client can destroy our window (xdotool windowclose, a crashed or
// rude window manager). Xlib's default answer to the errors that follow, on
// SDL's calls and on the GL swap into the vanished drawable, is to end the
// process: the editor's autosave would be lost. While guarded, errors about
// our window are swallowed and remembered instead, and the event pump turns
// the loss into a close request, so the run ends like any orderly close.
// Errors about anything else go on to the handler that was there before.
//
// A broken connection (the X server ended) is another matter: Xlib calls its
// I/O error handler and ends the process when that returns, and no later X
// or GL call could succeed. Ours runs the display-lost handler the program
// set (which must touch neither X nor GL, and says what happened), then ends
// the process itself with the status the handler gives; without one it says
// so itself and ends with 1, as Xlib would.
// Main thread (Xlib calls the handler on the thread that made the request).
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);

int (*displayLostHandler)() = nullptr;
bool ioHandlerInstalled = false;

int onXIOError(Display*) {
    static bool ending = false;
    // Xlib's own answer: a failure.
    static int status = 1;
    if (!ending) {
        ending = true;
        if (displayLostHandler) status = displayLostHandler();
        else fprintf(stderr, "the connection to the display was lost\n");
    }
    // Exit handlers would reach the dead connection again (GL, SDL, Xlib).
    fflush(nullptr);
    _exit(status);
}

XErrorHandlerFunction previousHandler = nullptr;
bool guarding = false;
Display* guardedDisplay = nullptr;
std::atomic<unsigned long> guardedWindow{0};
std::atomic<bool> windowGone{false};

int onXError(Display* display, XErrorEvent* error) {
    unsigned long window = guardedWindow.load();
    if (window != 0 && error->resourceid == window) {
        windowGone.store(true);
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void guardX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    guardedDisplay = info.info.x11.display;
    guardedWindow.store(info.info.x11.window);
    windowGone.store(false);
    if (!guarding) previousHandler = XSetErrorHandler(onXError);
    guarding = true;
    // Set after SDL's own start-up; it is process-wide and stays to the end.
    if (!ioHandlerInstalled) XSetIOErrorHandler(onXIOError);
    ioHandlerInstalled = true;
    // DestroyNotify reaches the pump as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void unguardX11Window() {
    if (!guarding) return;
    // Errors come back asynchronously: collect those of the window's own
    // destruction while they are still swallowed.
    if (guardedDisplay) XSync(guardedDisplay, False);
    guardedDisplay = nullptr;
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
    guarding = false;
    guardedWindow.store(0);
    windowGone.store(false);
}

bool x11WindowGone(const SDL_Event* event) {
    unsigned long window = guardedWindow.load();
    if (window == 0) return false;
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == window) windowGone.store(true);
    }
    return windowGone.load();
}

void setDisplayLostHandler(int (*handler)()) { displayLostHandler = handler; }
