/*
 * Reads a window's pixels from the X server over a display connection of its own and turns them
 * into 8-bit RGB, top row first. The constructor installs an error handler that records X error
 * codes instead of ending the process. read keeps one shared-memory image and reuses it while the
 * window's width, height and depth stay the same, and makes a new one when any of them changes.
 * Once shared memory cannot be set up, or the extension is missing, every later read takes the
 * XGetImage path. Both paths end in convert, which picks each channel out by the visual's masks.
 */
#include "window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>

namespace editor_e2e {

namespace {

// A window that vanished between two requests is an ordinary outcome here:
// the read returns nothing instead of Xlib ending the test process. The
// last error's code tells a refused shared segment.
int lastErrorCode = 0;
// Returning zero lets Xlib go on; read checks the stored code after an XSync to tell whether
// XShmAttach was refused.
int keepError(Display*, XErrorEvent* event) {
    lastErrorCode = event->error_code;
    return 0;
}

// Position of a channel's lowest bit, from the visual's mask.
int shiftOf(unsigned long mask) {
    // For a mask of 0xff00 the loop runs eight times and gives 8; a zero mask gives 0.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// True when the low byte of a 16-bit one comes first in memory.
bool littleEndianHost() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The grabbed pixels as 8-bit RGB, top row first.
void convert(const XImage* grabbed, e2e::Image* image) {
    const int redShift = shiftOf(grabbed->red_mask);
    const int greenShift = shiftOf(grabbed->green_mask);
    const int blueShift = shiftOf(grabbed->blue_mask);
    image->width = grabbed->width;
    image->height = grabbed->height;
    image->rgb.resize(size_t(image->width) * image->height * 3);
    uint8_t* out = image->rgb.data();
    // 32 bits a pixel in the host's order (Xvfb's depth 24): read the words directly.
    const bool direct = grabbed->bits_per_pixel == 32 && (grabbed->byte_order == LSBFirst) == littleEndianHost();
    for (int y = 0; y < image->height; ++y) {
        const char* row = grabbed->data + (size_t)y * grabbed->bytes_per_line;
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel;
            if (direct) {
                uint32_t word;
                // memcpy reads the four bytes whatever the row's alignment.
                std::memcpy(&word, row + (size_t)x * 4, 4);
                pixel = word;
            } else {
                // Any other depth or byte order goes through XGetPixel, one call per pixel.
                pixel = XGetPixel(const_cast<XImage*>(grabbed), x, y);
            }
            *out++ = (uint8_t)((pixel & grabbed->red_mask) >> redShift);
            *out++ = (uint8_t)((pixel & grabbed->green_mask) >> greenShift);
            *out++ = (uint8_t)((pixel & grabbed->blue_mask) >> blueShift);
        }
    }
}

}  // namespace

struct WindowPixels::Shared {
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;

    // XSync waits until the server has detached, before shmdt below unmaps the segment locally.
    ~Shared() {
        if (attached) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) XDestroyImage(image);  // frees the XImage; the segment is detached below
        if (segment.shmaddr && segment.shmaddr != (char*)-1) shmdt(segment.shmaddr);
    }
};

WindowPixels::WindowPixels(const std::string& display) {
    XSetErrorHandler(keepError);
    display_ = XOpenDisplay(display.c_str());
    // Without the extension every read uses XGetImage; with no display every read returns an empty
    // image.
    if (!display_ || !XShmQueryExtension(static_cast<Display*>(display_))) sharedRefused_ = true;
}

WindowPixels::~WindowPixels() {
    // Shared's destructor still needs the display, so it goes before XCloseDisplay.
    shared_.reset();
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

e2e::Image WindowPixels::read(unsigned long window) {
    e2e::Image image;
    Display* x = static_cast<Display*>(display_);
    if (!x) return image;
    XWindowAttributes attributes;
    // A vanished or unmapped window yields an empty image; the X error goes to keepError.
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return image;

    // A window grown from 800x600 to 1024x600 fails the width check, so a new segment is made.
    if (!sharedRefused_ && (!shared_ || shared_->image->width != attributes.width ||
                            shared_->image->height != attributes.height ||
                            shared_->image->depth != attributes.depth)) {
        shared_.reset(new Shared);
        shared_->display = x;
        XImage* made = XShmCreateImage(x, attributes.visual, attributes.depth, ZPixmap, nullptr, &shared_->segment,
                                       attributes.width, attributes.height);
        shared_->image = made;
        if (made) {
            shared_->segment.shmid = shmget(IPC_PRIVATE, (size_t)made->bytes_per_line * made->height, IPC_CREAT | 0600);
            if (shared_->segment.shmid >= 0) {
                shared_->segment.shmaddr = made->data = (char*)shmat(shared_->segment.shmid, nullptr, 0);
                shared_->segment.readOnly = False;
                // Cleared first, so that after the XSync a nonzero code can only come from this
                // attach.
                lastErrorCode = 0;
                if (shared_->segment.shmaddr != (char*)-1 && XShmAttach(x, &shared_->segment)) {
                    XSync(x, False);
                    shared_->attached = lastErrorCode == 0;
                }
                // Removed at once: it goes away with its last user, even when a test is killed.
                shmctl(shared_->segment.shmid, IPC_RMID, nullptr);
            }
        }
        if (!shared_->attached) {
            // With data cleared, the mapping is left to shmdt in the destructor.
            if (made) made->data = nullptr;
            shared_.reset();
            sharedRefused_ = true;
        }
    }
    if (shared_) {
        // A failed read returns an empty image but keeps the segment for the next call.
        if (!XShmGetImage(x, window, shared_->image, 0, 0, AllPlanes)) return image;
        convert(shared_->image, &image);
        return image;
    }
    XImage* grabbed = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // The XSync makes any error from XGetImage arrive now, through keepError.
    XSync(x, False);
    if (!grabbed) return image;
    convert(grabbed, &image);
    XDestroyImage(grabbed);
    return image;
}

}  // namespace editor_e2e
