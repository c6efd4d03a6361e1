// Dear ImGui's SDL2 platform binding (compiled into Debian's libimgui) behind
// the plain calls of interface_backend.h. With the input queued (the
// editor), keys, buttons, the pointer, the wheel and text go through the
// queue of input_queue.h instead of the binding's own event handler, and
// reach the interface's input state a frame's share at a time; the binding
// keeps the display size, the frame time, the cursor shape and window focus.
#include "platform/interface_backend.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_sdl.h>

#include <climits>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/input_queue.h"
#include "platform/window_internal.h"

namespace {
bool initialised = false;
bool queued = false;  // input goes through the queue

// The queue and what the interface has been handed from it.
struct InputFeed {
    std::deque<InputEvent> waiting;
    InputState handed;
    bool takenForFrame = false;  // the next new frame's share is taken already
    bool placedInFrame = false;  // the share held a place (a motion or a button)
    bool doubleClickInFrame = false;
    std::vector<double> pressesInFrame;  // left presses of the share, on the system's event clock
    bool queuedPlace = false;            // the place of the last pointer event queued
    float queuedX = 0, queuedY = 0;
};
InputFeed feed;
// Far more than any slow frame gathers; past it the oldest are handed at once.
const size_t kMostWaiting = 4096;

// The binding reads the pointer from SDL's global mouse state, which X
// updates only on device motion and buttons: a pointer warped to a place
// (xdotool mousemove, a remote desktop) shows in motion events alone. A
// place handed from the queue also stands while later ones still wait.
struct PointerMotion {
    bool ahead = false;     // the last place handed is newer than what the global state says
    ImVec2 globalReading;   // what the binding read in the last frame
};
PointerMotion motion;

KeyRole keyRole(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_TAB:
        return KeyRole::EndsTyping;
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
        return KeyRole::EditsText;
    default:
        return (key.keysym.mod & KMOD_CTRL) ? KeyRole::EditsText : KeyRole::Plain;
    }
}

int buttonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// The event as the queue holds it; false for events the binding takes itself.
bool queuedForm(const WindowEvent& event, const SDL_Event& e, InputEvent* out) {
    InputEvent q;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        q.kind = InputKind::Key;
        q.code = e.key.keysym.scancode;
        q.down = e.type == SDL_KEYDOWN;
        q.role = keyRole(e.key);
        q.program = event;
        q.program.native = nullptr;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        q.kind = InputKind::Button;
        q.code = buttonIndex(e.button.button);
        if (q.code < 0) return false;
        q.down = e.type == SDL_MOUSEBUTTONDOWN;
        q.x = (float)e.button.x;
        q.y = (float)e.button.y;
        q.clicks = e.button.clicks;
        q.seconds = e.button.timestamp / 1000.0;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.windowID != SDL_GetWindowID(sdlMainWindow())) return false;
        q.kind = InputKind::Pointer;
        q.x = (float)e.motion.x;
        q.y = (float)e.motion.y;
        break;
    case SDL_MOUSEWHEEL:
        q.kind = InputKind::Wheel;
        q.x = (float)(e.wheel.x > 0) - (float)(e.wheel.x < 0);
        q.y = (float)(e.wheel.y > 0) - (float)(e.wheel.y < 0);
        break;
    case SDL_TEXTINPUT:
        q.kind = InputKind::Text;
        std::memcpy(q.text, e.text.text, sizeof q.text);
        q.text[sizeof q.text - 1] = '\0';
        break;
    default:
        return false;
    }
    *out = q;
    return true;
}

bool held(SDL_Scancode a, SDL_Scancode b) { return feed.handed.keys[a] || feed.handed.keys[b]; }

// Keys, modifiers, the wheel and text take effect in the interface's input
// state now; buttons and the place once the binding's new frame has read its own.
void handToInterface(const InputEvent& e) {
    handInput(e, &feed.handed);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.kind) {
    case InputKind::Key:
        if (e.code >= 0 && e.code < kInputKeyCount) io.KeysDown[e.code] = e.down;
        io.KeyCtrl = held(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        io.KeyShift = held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        io.KeyAlt = held(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
        io.KeySuper = held(SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI);
        break;
    case InputKind::Wheel:
        io.MouseWheelH += e.x;
        io.MouseWheel += e.y;
        break;
    case InputKind::Text:
        io.AddInputCharactersUTF8(e.text);
        break;
    case InputKind::Pointer:
        feed.placedInFrame = true;
        break;
    case InputKind::Button:
        feed.placedInFrame = true;
        if (e.code == 0 && e.down) {
            if (e.clicks >= 2) feed.doubleClickInFrame = true;
            feed.pressesInFrame.push_back(e.seconds);
        }
        break;
    }
}

void beginShare() {
    feed.placedInFrame = false;
    feed.doubleClickInFrame = false;
    feed.pressesInFrame.clear();
}

int takeShare(bool typing, WindowEvent* keyPresses, int most) {
    beginShare();
    feed.takenForFrame = true;
    if (feed.waiting.empty()) return 0;
    const std::vector<InputEvent> front(feed.waiting.begin(), feed.waiting.end());
    // Without a place for the key presses, as many as the rules allow.
    const int cap = keyPresses ? (most > 0 ? most : 1) : INT_MAX;
    const int count = frameShare(front.data(), front.size(), feed.handed, typing, cap);
    int presses = 0;
    for (int i = 0; i < count; ++i) {
        const InputEvent& e = feed.waiting.front();
        if (keyPresses && e.kind == InputKind::Key && e.down && presses < most) keyPresses[presses++] = e.program;
        handToInterface(e);
        feed.waiting.pop_front();
    }
    return presses;
}

void enqueue(const InputEvent& e) {
    if (feed.waiting.size() >= kMostWaiting) {
        handToInterface(feed.waiting.front());
        feed.waiting.pop_front();
    }
    if (e.kind == InputKind::Pointer || e.kind == InputKind::Button) {
        feed.queuedPlace = true;
        feed.queuedX = e.x;
        feed.queuedY = e.y;
    }
    feed.waiting.push_back(e);
}

void placePointer() {
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < kInputButtonCount; ++i) io.MouseDown[i] = feed.handed.buttons[i];
    const ImVec2 reading = io.MousePos;
    const bool readingMoved = reading.x != motion.globalReading.x || reading.y != motion.globalReading.y;
    motion.globalReading = reading;
    // The global state is read now, and can be ahead of the events handed
    // so far: while a button is held it would drag to where the pointer
    // went after its release.
    bool held = false;
    for (bool down : feed.handed.buttons) held = held || down;
    if (feed.placedInFrame || !feed.waiting.empty() || held) {
        motion.ahead = true;
    } else if (readingMoved) {
        motion.ahead = false;  // the global state caught up, or the pointer moved on by hand
    }
    // Only while the window has the keyboard focus, as the binding itself reads the pointer.
    if (motion.ahead && feed.handed.placed && SDL_GetKeyboardFocus() == sdlMainWindow())
        io.MousePos = ImVec2(feed.handed.x, feed.handed.y);
}
}  // namespace

bool interfaceBackendInit(bool queueInput) {
    if (initialised || !sdlMainWindow() || !sdlMainContext()) return false;
    initialised = ImGui_ImplSDL2_InitForOpenGL(sdlMainWindow(), sdlMainContext());
    queued = initialised && queueInput;
    feed = InputFeed();
    motion = PointerMotion();
    return initialised;
}

void interfaceBackendShutdown() {
    if (!initialised) return;
    ImGui_ImplSDL2_Shutdown();
    initialised = false;
    queued = false;
    feed = InputFeed();
}

bool interfaceInputQueued() { return queued; }

void interfaceBackendProcessEvent(const WindowEvent& event) {
    if (!initialised || !event.native) return;
    const SDL_Event* e = static_cast<const SDL_Event*>(event.native);
    InputEvent q;
    if (!queued || !queuedForm(event, *e, &q)) {
        ImGui_ImplSDL2_ProcessEvent(e);
        return;
    }
    // A button at a new place comes after a motion there: the move and the
    // click then take their turns.
    if (q.kind == InputKind::Button && (!feed.queuedPlace || q.x != feed.queuedX || q.y != feed.queuedY)) {
        InputEvent move;
        move.kind = InputKind::Pointer;
        move.x = q.x;
        move.y = q.y;
        enqueue(move);
    }
    enqueue(q);
}

int interfaceBackendTakeFrameInput(bool typing, WindowEvent* keyPresses, int most) {
    if (!queued) return 0;
    return takeShare(typing, keyPresses, most);
}

bool interfaceInputWaiting() { return queued && !feed.waiting.empty(); }

void interfaceBackendNewFrame() {
    if (!initialised) return;
    // A caller that took no share for this frame (a benchmark) gets one here.
    if (queued && !feed.takenForFrame) takeShare(false, nullptr, 0);
    feed.takenForFrame = false;
    ImGui_ImplSDL2_NewFrame();
    if (queued) placePointer();
}

bool interfaceBackendDoubleClicked() { return feed.doubleClickInFrame; }

int interfaceBackendLeftPresses(double* seconds, int most) {
    const int count = (int)feed.pressesInFrame.size() < most ? (int)feed.pressesInFrame.size() : most;
    for (int i = 0; i < count; ++i) seconds[i] = feed.pressesInFrame[i];
    return count;
}
