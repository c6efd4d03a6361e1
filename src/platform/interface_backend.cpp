// Dear ImGui's SDL2 platform binding (compiled into Debian's libimgui) behind
// the plain calls of interface_backend.h.
#include "platform/interface_backend.h"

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
    ImGui_ImplSDL2_ProcessEvent(e);
}

void interfaceBackendNewFrame() {
    doubleClickInFrame = doubleClickSeen;
    doubleClickSeen = false;
    for (int i = 0; i < pressesSeenCount; ++i) pressesInFrame[i] = pressesSeen[i];
    pressesInFrameCount = pressesSeenCount;
    pressesSeenCount = 0;
    if (initialised) ImGui_ImplSDL2_NewFrame();
}

bool interfaceBackendDoubleClicked() { return doubleClickInFrame; }

int interfaceBackendLeftPresses(double* seconds, int most) {
    const int count = pressesInFrameCount < most ? pressesInFrameCount : most;
    for (int i = 0; i < count; ++i) seconds[i] = pressesInFrame[i];
    return count;
}
