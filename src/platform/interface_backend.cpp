// Dear ImGui's SDL2 platform binding (compiled into Debian's libimgui) behind
// the plain calls of interface_backend.h.
#include "platform/interface_backend.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_sdl.h>

#include "platform/window_internal.h"

namespace {
bool initialised = false;
bool doubleClickSeen = false;    // since the last new frame
bool doubleClickInFrame = false;
// Left presses since the last new frame, and those of the frame now running.
const int kMostPresses = 16;
double pressesSeen[kMostPresses];
int pressesSeenCount = 0;
double pressesInFrame[kMostPresses];
int pressesInFrameCount = 0;

// The binding reads the pointer from SDL's global mouse state, which X
// updates only on device motion and buttons: a pointer warped to a place
// (xdotool mousemove, a remote desktop) shows in motion events alone.
struct PointerMotion {
    bool inFrame = false;   // a motion event since the last new frame
    bool ahead = false;     // the last motion is newer than what the global state says
    ImVec2 position;        // of the last motion event, in the window
    ImVec2 globalReading;   // what the binding read in the last frame
};
PointerMotion motion;

void takeMotionEvents() {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 reading = io.MousePos;
    const bool readingMoved = reading.x != motion.globalReading.x || reading.y != motion.globalReading.y;
    motion.globalReading = reading;
    if (motion.inFrame) {
        motion.ahead = true;
    } else if (readingMoved) {
        motion.ahead = false;  // the global state caught up, or the pointer moved on by hand
    }
    motion.inFrame = false;
    // Only while the window has the keyboard focus, as the binding itself reads the pointer.
    if (motion.ahead && SDL_GetKeyboardFocus() == sdlMainWindow()) io.MousePos = motion.position;
}
}

bool interfaceBackendInit() {
    if (initialised || !sdlMainWindow() || !sdlMainContext()) return false;
    initialised = ImGui_ImplSDL2_InitForOpenGL(sdlMainWindow(), sdlMainContext());
    return initialised;
}

void interfaceBackendShutdown() {
    if (!initialised) return;
    ImGui_ImplSDL2_Shutdown();
    initialised = false;
}

void interfaceBackendProcessEvent(const WindowEvent& event) {
    if (!initialised || !event.native) return;
    const SDL_Event* e = static_cast<const SDL_Event*>(event.native);
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT) {
        if (e->button.clicks >= 2) doubleClickSeen = true;
        if (pressesSeenCount < kMostPresses) pressesSeen[pressesSeenCount++] = e->button.timestamp / 1000.0;
    }
    if (e->type == SDL_MOUSEMOTION && e->motion.windowID == SDL_GetWindowID(sdlMainWindow())) {
        motion.inFrame = true;
        motion.position = ImVec2((float)e->motion.x, (float)e->motion.y);
    }
    ImGui_ImplSDL2_ProcessEvent(e);
}

void interfaceBackendNewFrame() {
    doubleClickInFrame = doubleClickSeen;
    doubleClickSeen = false;
    for (int i = 0; i < pressesSeenCount; ++i) pressesInFrame[i] = pressesSeen[i];
    pressesInFrameCount = pressesSeenCount;
    pressesSeenCount = 0;
    if (!initialised) return;
    ImGui_ImplSDL2_NewFrame();
    takeMotionEvents();
}

bool interfaceBackendDoubleClicked() { return doubleClickInFrame; }

int interfaceBackendLeftPresses(double* seconds, int most) {
    const int count = pressesInFrameCount < most ? pressesInFrameCount : most;
    for (int i = 0; i < count; ++i) seconds[i] = pressesInFrame[i];
    return count;
}
