// The interface's input queue: which events each slow frame takes. Every
// case is a queue that arrived within one frame, written as the events'
// names, and the frames that take it, split by " | ".
//   K+x / K-x   key x down / up (ret, esc: end typing; bs: edits text; ctrl, digits, letters: plain)
//   B+0 / B-0   left button down / up (at the last place)
//   P@x,y       pointer motion to a place
//   T:c         typed text
//   W           a wheel turn
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input_queue.h"

namespace {

struct QueueKey {
    const char* name;
    int code;
    KeyRole role;
};
const QueueKey kQueueKeys[] = {
    {"ret", 40, KeyRole::EndsTyping}, {"esc", 41, KeyRole::EndsTyping}, {"bs", 42, KeyRole::EditsText},
    {"space", 44, KeyRole::Plain},    {"ctrl", 224, KeyRole::Plain},    {"a", 4, KeyRole::Plain},
    {"b", 5, KeyRole::Plain},         {"c", 6, KeyRole::Plain},         {"1", 30, KeyRole::Plain},
    {"2", 31, KeyRole::Plain},        {"5", 34, KeyRole::Plain},        {"6", 35, KeyRole::Plain},
};

// `x`, `y`: the last place written, where a button is.
InputEvent queueEvent(const std::string& word, float* x, float* y) {
    InputEvent e;
    if (word[0] == 'K') {
        e.kind = InputKind::Key;
        e.down = word[1] == '+';
        for (const QueueKey& k : kQueueKeys)
            if (word.substr(2) == k.name) {
                e.code = k.code;
                e.role = k.role;
            }
    } else if (word[0] == 'B') {
        e.kind = InputKind::Button;
        e.down = word[1] == '+';
        e.code = word[2] - '0';
        e.x = *x;
        e.y = *y;
    } else if (word[0] == 'P') {
        e.kind = InputKind::Pointer;
        std::sscanf(word.c_str(), "P@%f,%f", &e.x, &e.y);
        *x = e.x;
        *y = e.y;
    } else if (word[0] == 'T') {
        e.kind = InputKind::Text;
        snprintf(e.text, sizeof e.text, "%s", word.substr(2).c_str());
    } else {
        e.kind = InputKind::Wheel;
        e.y = 1;
    }
    return e;
}

// The frames that take `queue`: a text field has the keyboard in the first
// `typingFrames` of them; at most `most` key presses a frame.
std::string framesOf(const std::string& queue, int typingFrames, int most, InputState state = {}) {
    std::vector<std::string> words;
    std::vector<InputEvent> events;
    std::istringstream in(queue);
    float x = state.x, y = state.y;
    for (std::string w; in >> w;) {
        words.push_back(w);
        events.push_back(queueEvent(w, &x, &y));
    }
    std::string frames;
    size_t at = 0;
    for (int frame = 0; at < events.size() && frame < 100; ++frame) {
        const int n = frameShare(events.data() + at, events.size() - at, state, frame < typingFrames, most);
        if (frame > 0) frames += " |";
        for (int i = 0; i < n; ++i) {
            handInput(events[at + i], &state);
            frames += " " + words[at + i];
        }
        at += n;
    }
    return frames.empty() ? frames : frames.substr(1);
}

TEST(InputQueue, EachFrameTakesAtMostOneChangeOfEachKeyOrButtonInOrder) {
    struct Case {
        const char* rule;
        const char* queue;
        int typingFrames;
        const char* frames;
    };
    const Case cases[] = {
        {"a Return tapped within a frame reaches the field", "K+ret K-ret", 1, "K+ret | K-ret"},
        {"a key tapped twice is four changes", "K+a K-a K+a K-a", 0, "K+a | K-a | K+a | K-a"},
        {"auto-repeats of a held key are no change", "K+a K+a K+a K-a", 0, "K+a K+a K+a | K-a"},
        {"typed characters keep their keys' frames", "K+1 T:1 K-1 K+2 T:2 K-2 K+ret K-ret", 9,
         "K+1 T:1 | K-1 K+2 T:2 | K-2 K+ret | K-ret"},
        {"a click settles before the keys after it", "P@5,5 B+0 B-0 K+1 T:1 K-1", 0,
         "P@5,5 B+0 | B-0 | K+1 T:1 | K-1"},
        {"a click lands where it was made", "P@5,5 B+0 B-0 P@90,9", 0, "P@5,5 B+0 | B-0 | P@90,9"},
        {"a drag's last move is seen held", "P@5,5 B+0 P@50,5 B-0", 0, "P@5,5 B+0 | P@50,5 | B-0"},
        {"Ctrl+click: the key, then the click with it held", "P@5,5 K+ctrl B+0 B-0 K-ctrl", 0,
         "P@5,5 K+ctrl B+0 | B-0 | K-ctrl"},
        {"Return that ends typing ends the frame: Space then finds the program",
         "K+ret K+space T:_ K-ret K-space", 1, "K+ret | K+space T:_ K-ret | K-space"},
        {"out of a field, Return and Space share a frame", "K+ret K+space T:_ K-ret K-space", 0,
         "K+ret K+space T:_ | K-ret K-space"},
        {"Escape in a field likewise", "K+esc K-esc K+space", 1, "K+esc | K-esc K+space"},
        {"text waits after a key that edits it", "K+5 T:5 K-5 K+bs K-bs K+6 T:6 K-6", 9,
         "K+5 T:5 | K-5 K+bs | K-bs K+6 T:6 | K-6"},
        {"text waits after a click and a move", "B+0 T:a P@3,3 T:b", 0, "B+0 | T:a | P@3,3 | T:b"},
        {"a wheel turn waits after a move", "P@1,1 W W P@2,2", 0, "P@1,1 | W W | P@2,2"},
        {"moves alone go in one frame", "P@1,1 P@2,2 P@3,3", 0, "P@1,1 P@2,2 P@3,3"},
    };
    for (const Case& c : cases) EXPECT_EQ(framesOf(c.queue, c.typingFrames, 64), c.frames) << c.rule;
}

TEST(InputQueue, KeyPressesAFrameAreBounded) {
    EXPECT_EQ(framesOf("K+a K+b K+c K-a", 0, 2), "K+a K+b | K+c K-a");
    EXPECT_EQ(framesOf("K+a K+a K+a", 0, 2), "K+a K+a | K+a") << "auto-repeats count as presses";
    EXPECT_EQ(framesOf("K-a K+b", 0, 0), "K-a | K+b") << "the first event of a frame always goes";
}

TEST(InputQueue, WhatIsHandedFollowsTheEvents) {
    InputState state;
    float x = 0, y = 0;
    for (const char* w : {"P@7,8", "K+ctrl", "B+0", "K+a", "K-a"}) handInput(queueEvent(w, &x, &y), &state);
    EXPECT_TRUE(state.keys[224]);
    EXPECT_FALSE(state.keys[4]);
    EXPECT_TRUE(state.buttons[0]);
    EXPECT_TRUE(state.placed);
    EXPECT_EQ(state.x, 7.0f);
    EXPECT_EQ(state.y, 8.0f);
    // Held from before, a key's release is its one change in the frame.
    EXPECT_EQ(framesOf("K-ctrl K+ctrl", 0, 64, state), "K-ctrl | K+ctrl");
}

}  // namespace
