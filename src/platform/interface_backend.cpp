// Dear ImGui's SDL2 platform binding (compiled into Debian's libimgui) behind
// the plain calls of interface_backend.h.
#include "platform/interface_backend.h"

#include <imgui/backends/imgui_impl_sdl.h>

#include "platform/window_internal.h"

namespace {
bool initialised = false;
bool doubleClickSeen = false;    // since the last new frame
bool doubleClickInFrame = false;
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
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT && e->button.clicks >= 2)
        doubleClickSeen = true;
    ImGui_ImplSDL2_ProcessEvent(e);
}

void interfaceBackendNewFrame() {
    doubleClickInFrame = doubleClickSeen;
    doubleClickSeen = false;
    if (initialised) ImGui_ImplSDL2_NewFrame();
}

bool interfaceBackendDoubleClicked() { return doubleClickInFrame; }
