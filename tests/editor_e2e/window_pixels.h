// A window's pixels read straight from the X server: what the program last
// presented there, in 8-bit RGB, in a few milliseconds. The tests poll the
// screen often while they wait for a frame, and every poll takes CPU time
// from the program they wait on, so a read goes through a shared memory
// segment (MIT-SHM: the server writes the pixels once, nothing crosses the
// socket) and converts whole rows at a time; where the server refuses shared
// memory it falls back to an ordinary XGetImage.
// Owned by one test thread, for one display connection of its own.
#pragma once
#include <memory>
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
    struct Shared;  // the segment and its image, kept while the window's size stays
    void* display_ = nullptr;
    std::unique_ptr<Shared> shared_;
    bool sharedRefused_ = false;
};

}  // namespace editor_e2e
