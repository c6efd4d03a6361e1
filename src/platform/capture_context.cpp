// The capture's hidden GL window on SDL2: see capture_context.h.
#include "platform/capture_context.h"

#include <SDL.h>

#include <cstdlib>

namespace {

struct CaptureContextState {
    bool videoStarted;
    SDL_Window* window;
    SDL_GLContext context;
};

CaptureContextState state = {};

}  // namespace

bool createCaptureContext(const char** failedStep) {
    const char* unused = nullptr;
    if (!failedStep) failedStep = &unused;
    // As the main window: a real display only, never SDL's invisible driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    // The capture handles Ctrl+C and SIGTERM itself (it finishes the file).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!state.videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *failedStep = "SDL_InitSubSystem(SDL_INIT_VIDEO)";
            return false;
        }
        state.videoStarted = true;
    }
    // The main window's pixel format and profile, so that the same
    // implementation draws the same pixels.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    state.window = SDL_CreateWindow("Editor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!state.window) {
        *failedStep = "SDL_CreateWindow";
        destroyCaptureContext();
        return false;
    }
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context) {
        *failedStep = "SDL_GL_CreateContext";
        destroyCaptureContext();
        return false;
    }
    if (SDL_GL_MakeCurrent(state.window, state.context) != 0) {
        *failedStep = "SDL_GL_MakeCurrent";
        destroyCaptureContext();
        return false;
    }
    return true;
}

void destroyCaptureContext() {
    if (state.context) {
        SDL_GL_MakeCurrent(state.window, nullptr);
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
    }
    if (state.window) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    if (state.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.videoStarted = false;
    }
}

void drainCaptureEvents() {
    if (!state.videoStarted) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
