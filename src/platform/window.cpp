// The main window on SDL2: see window.h.
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window_internal.h"

namespace {

struct MainWindowState {
    bool videoStarted;
    SDL_Window* window;
    SDL_GLContext context;
    SDL_Event lastEvent;  // the native event behind the last WindowEvent
};

MainWindowState state = {};

const int kInitialWidth = 1480;
const int kInitialHeight = 760;

int keyCode(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_b: return kKeyB;
    case SDLK_m: return kKeyM;
    case SDLK_n: return kKeyN;
    case SDLK_s: return kKeyS;
    case SDLK_y: return kKeyY;
    case SDLK_z: return kKeyZ;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_a: return kKeyA;
    case SDLK_c: return kKeyC;
    case SDLK_l: return kKeyL;
    case SDLK_v: return kKeyV;
    case SDLK_x: return kKeyX;
    case SDLK_LEFTBRACKET: return kKeyBracketLeft;
    case SDLK_RIGHTBRACKET: return kKeyBracketRight;
    default: return 0;
    }
}

void setPixelFormat() {
    // RGBA with 24 colour bits, double buffered, nothing else.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Immediate mode and GLSL programs (geometry stage included) in one context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

}  // namespace

SDL_Window* sdlMainWindow() { return state.window; }
SDL_GLContext sdlMainContext() { return state.context; }

bool createMainWindow(WindowStyle style, const char** failedStep) {
    const char* unused = nullptr;
    if (!failedStep) failedStep = &unused;
    // A full-screen window that loses the focus (to a message box, another
    // program) stays where it is instead of minimising itself.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Only a real display will do: without one SDL would fall back to its
    // invisible off-screen driver and play to nobody. SDL_VIDEODRIVER in the
    // environment still takes precedence over this default. Wayland is tried
    // only where a compositor is announced (libwayland complains otherwise).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    // A hidden window's program handles Ctrl+C and SIGTERM itself.
    if (style == WindowStyle::Hidden) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!state.videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *failedStep = "SDL_InitSubSystem(SDL_INIT_VIDEO)";
            return false;
        }
        state.videoStarted = true;
    }
    setPixelFormat();

    Uint32 flags = SDL_WINDOW_OPENGL;
    SDL_Rect place = {(int)SDL_WINDOWPOS_UNDEFINED, (int)SDL_WINDOWPOS_UNDEFINED, kInitialWidth, kInitialHeight};
    if (style == WindowStyle::Player) {
        // Desktop full-screen is carried out by the window manager; where none
        // runs, SDL leaves the window as made. Made borderless over the whole
        // screen, it covers the screen either way.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(0, &screen) == 0) place = screen;
    } else if (style == WindowStyle::Editor) {
        flags |= SDL_WINDOW_RESIZABLE;
        // Maximising is the window manager's work; where none runs, the
        // window takes what a maximised one would: the usable bounds.
        SDL_Rect usable;
        if (x11WithoutWindowManager() && SDL_GetDisplayUsableBounds(0, &usable) == 0)
            place = usable;
        else
            flags |= SDL_WINDOW_MAXIMIZED;
    } else {
        flags |= SDL_WINDOW_HIDDEN;
        place.w = 64;
        place.h = 64;
    }
    state.window = SDL_CreateWindow("Editor", place.x, place.y, place.w, place.h, flags);
    if (!state.window) {
        *failedStep = "SDL_CreateWindow";
        destroyMainWindow();
        return false;
    }
    guardX11Window(state.window);
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context) {
        *failedStep = "SDL_GL_CreateContext";
        destroyMainWindow();
        return false;
    }
    if (SDL_GL_MakeCurrent(state.window, state.context) != 0) {
        *failedStep = "SDL_GL_MakeCurrent";
        destroyMainWindow();
        return false;
    }
    if (style != WindowStyle::Hidden) {
        watchHangup();
        SDL_ShowWindow(state.window);
    }
    return true;
}

void destroyMainWindow() {
    if (state.context) {
        SDL_GL_MakeCurrent(state.window, nullptr);
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
    }
    if (state.window && x11WindowGone(nullptr)) {
        // Destroyed by another client: SDL would hide it first and wait for
        // an unmap notice that never comes, and quitting the video subsystem
        // destroys every window. Leave both to the end of the process.
        state.window = nullptr;
        unguardX11Window();
        return;
    }
    if (state.window) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    unguardX11Window();
    if (state.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.videoStarted = false;
    }
}

bool mainWindowExists() { return state.window != nullptr; }

bool mainContextCurrent() { return state.context != nullptr && SDL_GL_GetCurrentContext() == state.context; }

ClientRect mainWindowClientRect() {
    ClientRect rect = {0, 0, 0, 0};
    if (!state.window) return rect;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(state.window, &width, &height);
    rect.right = width;
    rect.bottom = height;
    return rect;
}

void swapMainWindow() {
    if (state.window) SDL_GL_SwapWindow(state.window);
}

void hideCursor() { SDL_ShowCursor(SDL_DISABLE); }

bool pollWindowEvent(WindowEvent* event) {
    if (!state.videoStarted) return false;
    if (takeHangup()) {
        *event = WindowEvent{WindowEventType::CloseRequest, 0, false, false, 0, 0, nullptr};
        return true;
    }
    SDL_Event& e = state.lastEvent;
    if (!SDL_PollEvent(&e)) return false;
    *event = WindowEvent{WindowEventType::Other, 0, false, false, 0, 0, &e};
    if (state.window && x11WindowGone(&e)) {
        // Destroyed by another client: end as after a close request. The
        // event itself is dropped; nothing else should read it.
        *event = WindowEvent{WindowEventType::CloseRequest, 0, false, false, 0, 0, nullptr};
        return true;
    }
    switch (e.type) {
    case SDL_QUIT:
        event->type = WindowEventType::CloseRequest;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            event->type = WindowEventType::CloseRequest;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && state.window) {
            // The event carries the size in screen units; the viewport wants pixels.
            ClientRect rect = mainWindowClientRect();
            event->type = WindowEventType::Resized;
            event->width = rect.right - rect.left;
            event->height = rect.bottom - rect.top;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event->type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        event->key = keyCode(e.key.keysym.sym);
        event->repeat = e.key.repeat != 0;
        event->alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        event->ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        event->shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        break;
    default:
        break;
    }
    return true;
}

bool waitForWindowEvent(double seconds) {
    if (!state.videoStarted) return false;
    // Whole milliseconds, rounded up, so that a short wait still waits.
    const int ms = seconds <= 0.0 ? 0 : (int)(seconds * 1000.0 + 0.999);
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

int displayRefreshRate() {
    SDL_DisplayMode mode;
    if (!state.window || SDL_GetWindowDisplayMode(state.window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void showMessageBox(const char* caption, const char* text, bool warningIcon, bool owned) {
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    Uint32 flags = warningIcon ? SDL_MESSAGEBOX_WARNING : 0;
    SDL_ShowSimpleMessageBox(flags, caption, text, owned ? state.window : nullptr);
}

uint64_t performanceCounter() { return SDL_GetPerformanceCounter(); }
uint64_t performanceFrequency() { return SDL_GetPerformanceFrequency(); }
