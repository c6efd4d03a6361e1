#include "window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace editor_e2e {

namespace {

// A window that vanished between two requests is an ordinary outcome here:
// the read returns nothing instead of Xlib ending the test process.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Position of a channel's lowest bit and its width, from the visual's mask.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

WindowPixels::WindowPixels(const std::string& display) {
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(display.c_str());
}

WindowPixels::~WindowPixels() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

e2e::Image WindowPixels::read(unsigned long window) {
    e2e::Image image;
    Display* x = static_cast<Display*>(display_);
    if (!x) return image;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return image;
    XImage* grabbed = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    XSync(x, False);
    if (!grabbed) return image;
    const int redShift = shiftOf(grabbed->red_mask);
    const int greenShift = shiftOf(grabbed->green_mask);
    const int blueShift = shiftOf(grabbed->blue_mask);
    image.width = grabbed->width;
    image.height = grabbed->height;
    image.rgb.resize(size_t(image.width) * image.height * 3);
    size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x0 = 0; x0 < image.width; ++x0) {
            unsigned long pixel = XGetPixel(grabbed, x0, y);
            image.rgb[at++] = (uint8_t)((pixel & grabbed->red_mask) >> redShift);
            image.rgb[at++] = (uint8_t)((pixel & grabbed->green_mask) >> greenShift);
            image.rgb[at++] = (uint8_t)((pixel & grabbed->blue_mask) >> blueShift);
        }
    }
    XDestroyImage(grabbed);
    return image;
}

}  // namespace editor_e2e
