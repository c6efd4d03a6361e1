// A window's pixels read straight from the X server (XGetImage): what the
// program last presented there, in 8-bit RGB, in a few milliseconds. The
// tests poll the screen often while they wait for a frame, so this stays
// out of a converter's way.
#pragma once
#include <string>

#include "harness.h"

namespace editor_e2e {

class WindowPixels {
public:
    explicit WindowPixels(const std::string& display);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // The window as shown now; an empty image when it is gone or unmapped.
    e2e::Image read(unsigned long window);

private:
    void* display_ = nullptr;
};

}  // namespace editor_e2e
