// The interface's input in order, however slow the frames.
//
// The interface library of this release reads keys and buttons as states
// once a frame: a key pressed and released within one frame never reaches
// it, and a Return tapped while a frame takes 0.8 s is lost. So the backend
// queues every key, button, pointer, wheel and text event as it arrives, and
// each frame takes a share from the front of the queue: the longest run of
// events that breaks none of these rules, counted within the frame
// (frameShare):
//   1. no key or button changes twice (a key-down while down, an
//      auto-repeat, is no change);
//   2. a key change waits after a button change (a click settles first:
//      what it focused takes the keys that follow), and a button release
//      after a pointer move (a drag's last move is seen held);
//   3. a pointer move (a motion, or a button event at a new place: the
//      backend queues a motion before such a button) waits after a button or
//      key change, a wheel turn or text (a click lands where it was made);
//   4. text waits after a button change, a pointer move or a wheel turn;
//      while a text field has the keyboard, also after a press of a key
//      that edits text other than by its character (the field reads its
//      characters before its keys within a frame);
//   5. a wheel turn waits after a button change or a pointer move;
//   6. while a text field has the keyboard, nothing follows a press of a
//      key that ends typing (Return, Enter, Escape, Tab) in the same frame:
//      the field lets go of the keyboard first, then the keys after it find
//      the program;
//   7. at most `mostKeyPresses` key-downs (auto-repeats included).
// The first event of a frame always goes, so the queue always moves on.
// Plain records and pure functions; the backend (interface_backend.cpp)
// owns the queue and the state. Main thread.
#pragma once
#include <cstddef>

#include "platform/window.h"

constexpr int kInputKeyCount = 512;   // the interface's key table, indexed by scan code
constexpr int kInputButtonCount = 3;  // left, right, middle

enum class InputKind { Pointer, Button, Key, Text, Wheel };

// What a key does to a text field that has the keyboard.
enum class KeyRole {
    Plain,      // types its character, or nothing
    EditsText,  // acts on the text other than by a character (Backspace, arrows, Ctrl+V ...)
    EndsTyping, // takes the field's keyboard away (Return, Enter, Escape, Tab)
};

struct InputEvent {
    InputKind kind = InputKind::Pointer;
    int code = 0;        // Key: scan code below kInputKeyCount; Button: 0 left, 1 right, 2 middle
    bool down = false;   // Key, Button
    float x = 0, y = 0;  // Pointer, Button: the place in the window; Wheel: horizontal, vertical turns
    KeyRole role = KeyRole::Plain;  // Key
    int clicks = 0;                 // Button down: the system's count (2: the second click of a double click)
    double seconds = 0;             // Button: when the system took it, on its event clock
    char text[32] = {};             // Text: UTF-8
    WindowEvent program = {};       // Key down: the key as the program's own keys read it
};

// What the interface has been handed so far.
struct InputState {
    bool keys[kInputKeyCount] = {};
    bool buttons[kInputButtonCount] = {};
    bool placed = false;  // a place has been handed
    float x = 0, y = 0;
};

// How many events from the front of `queue` (of `count`) the next frame
// takes, by the rules above; `typing`: a text field has the keyboard as the
// frames before have left it.
int frameShare(const InputEvent* queue, size_t count, const InputState& state, bool typing, int mostKeyPresses);
// The state after the interface has been handed `event`.
void handInput(const InputEvent& event, InputState* state);
