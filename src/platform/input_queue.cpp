#include "platform/input_queue.h"

namespace {

// What the frame has taken so far.
struct FrameSoFar {
    bool keyChanged[kInputKeyCount] = {};
    bool buttonChanged[kInputButtonCount] = {};
    bool anyKey = false;
    bool anyButton = false;
    bool editKey = false;  // a press of a key that edits text otherwise than by a character
    bool moved = false;
    bool wheel = false;
    bool text = false;
    bool endedTyping = false;
    int keyPresses = 0;
};

// A motion, or a button event, at another place than the last one handed.
bool movesPointer(const InputEvent& e, const InputState& handed) {
    if (e.kind != InputKind::Pointer && e.kind != InputKind::Button) return false;
    return !handed.placed || e.x != handed.x || e.y != handed.y;
}

bool changesButton(const InputEvent& e, const InputState& handed) {
    return e.kind == InputKind::Button && e.code >= 0 && e.code < kInputButtonCount &&
           handed.buttons[e.code] != e.down;
}

bool changesKey(const InputEvent& e, const InputState& handed) {
    return e.kind == InputKind::Key && e.code >= 0 && e.code < kInputKeyCount && handed.keys[e.code] != e.down;
}

// Whether the frame takes `e` after what it took already; `handed` holds
// the state after those events.
bool takes(const InputEvent& e, const FrameSoFar& f, const InputState& handed, bool typing, int mostKeyPresses) {
    if (typing && f.endedTyping) return false;
    if (movesPointer(e, handed) && (f.anyButton || f.anyKey || f.wheel || f.text)) return false;
    switch (e.kind) {
    case InputKind::Pointer:
        return true;
    case InputKind::Button:
        if (!changesButton(e, handed)) return true;
        return !f.buttonChanged[e.code] && !f.wheel && (e.down || !f.moved);
    case InputKind::Key:
        if (e.down && f.keyPresses >= mostKeyPresses) return false;
        return !changesKey(e, handed) || (!f.keyChanged[e.code] && !f.anyButton);
    case InputKind::Text:
        return !f.anyButton && !f.moved && !f.wheel && !(typing && f.editKey);
    case InputKind::Wheel:
        return !f.anyButton && !f.moved;
    }
    return true;
}

void note(const InputEvent& e, const InputState& handed, FrameSoFar* f) {
    if (movesPointer(e, handed)) f->moved = true;
    if (changesButton(e, handed)) {
        f->buttonChanged[e.code] = true;
        f->anyButton = true;
    }
    if (e.kind == InputKind::Key && e.down) ++f->keyPresses;
    if (changesKey(e, handed)) {
        f->keyChanged[e.code] = true;
        f->anyKey = true;
        if (e.down && e.role != KeyRole::Plain) f->editKey = true;
        if (e.down && e.role == KeyRole::EndsTyping) f->endedTyping = true;
    }
    if (e.kind == InputKind::Text) f->text = true;
    if (e.kind == InputKind::Wheel) f->wheel = true;
}

}  // namespace

int frameShare(const InputEvent* queue, size_t count, const InputState& state, bool typing, int mostKeyPresses) {
    FrameSoFar frame;
    InputState handed = state;
    size_t n = 0;
    for (; n < count; ++n) {
        const InputEvent& e = queue[n];
        if (n > 0 && !takes(e, frame, handed, typing, mostKeyPresses)) break;
        note(e, handed, &frame);
        handInput(e, &handed);
    }
    return (int)n;
}

void handInput(const InputEvent& event, InputState* state) {
    switch (event.kind) {
    case InputKind::Pointer:
        state->placed = true;
        state->x = event.x;
        state->y = event.y;
        break;
    case InputKind::Button:
        state->placed = true;
        state->x = event.x;
        state->y = event.y;
        if (event.code >= 0 && event.code < kInputButtonCount) state->buttons[event.code] = event.down;
        break;
    case InputKind::Key:
        if (event.code >= 0 && event.code < kInputKeyCount) state->keys[event.code] = event.down;
        break;
    case InputKind::Text:
    case InputKind::Wheel:
        break;
    }
}
