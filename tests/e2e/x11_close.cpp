// The close request a window manager sends when the user clicks a window's
// close button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
// No command-line tool sends one without a window manager running, so the
// harness speaks these few lines of Xlib itself.
#include <X11/Xlib.h>

#include <string>

namespace e2e {

bool sendCloseRequest(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return sent != 0;
}

}  // namespace e2e
