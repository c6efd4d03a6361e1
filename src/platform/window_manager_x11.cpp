// Whether a window manager runs on the X display SDL uses. Without one
// nothing carries out a request to maximise a window (as under a bare Xvfb),
// so the editor's window takes the display's usable bounds itself.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/window_internal.h"

bool x11WithoutWindowManager() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "x11") != 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // A compliant window manager names its check window on the root window.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success) {
            found = type == XA_WINDOW && count == 1;
            if (data) XFree(data);
        }
    }
    XCloseDisplay(display);
    return !found;
}
