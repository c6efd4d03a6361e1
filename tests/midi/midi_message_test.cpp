// The controller table, the map and the summary, driven through onMidiMessage
// with packed short messages as a device would deliver them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_input.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

namespace {

// Packs the status into bits 0–7, the first data byte into 8–15 and the second into 16–23, so
// pack(0xB0, 14, 64) is 0x400EB0; nothing is masked, so a first byte of 128 sets bit 15.
uintptr_t pack(unsigned status, unsigned first, unsigned second) {
    return status | first << 8 | second << 16;
}

// Unlike the clipboard test's version, this one leaves deviceCount alone.
void clearTables() {
    for (int c = 0; c < kControllerCount; ++c) {
        midiInput.controllerValues[c].store(0.0f);
        midiInput.controllerTouched[c].store(false);
    }
}

// Delivers from a thread of its own, as the MIDI service does.
void deliver(uint32_t message, uintptr_t param1) {
    // The join comes before the tables are read, so every store the callback made on its thread is
    // seen by the checks.
    std::thread service([=] { onMidiMessage(nullptr, message, 0, param1, 0); });
    service.join();
}

Keyframe keyframeAt(float time) {
    Keyframe k;
    k.time = time;
    // Every value starts at kDefaultValue, so any write shows as a difference.
    for (float& v : k.values) v = kDefaultValue;
    return k;
}

struct MessageCase {
    const char* rule;
    uint32_t message;
    uintptr_t param1;
    bool listEmptyWhenSent;  // the list is filled (two defaults) only afterwards
    int touchedController;   // -1: no slot recorded
    float recordedValue;
    int writtenIndex;        // keyframe value that changes, -1: none
    float writtenValue;
};

// recordedValue is raw/128: 64 gives 0.5, 127 gives 0.9921875 and 1 gives 0.0078125, and
// writtenIndex follows the controller map checked in the next test.
const MessageCase kMessageCases[] = {
    {"controller 14 at 64 sets value 0", MIM_DATA, pack(0xB0, 14, 64), false, 14, 0.5f, 0, 0.5f},
    {"controller 22 at 127 sets value 8", MIM_DATA, pack(0xB0, 22, 127), false, 22, 0.9921875f, 8, 0.9921875f},
    {"controller 2 at 0 sets value 9", MIM_DATA, pack(0xB3, 2, 0), false, 2, 0.0f, 9, 0.0f},
    {"controller 13 at 1 sets value 17", MIM_DATA, pack(0xB0, 13, 1), false, 13, 0.0078125f, 17, 0.0078125f},
    {"a note-on counts: note 16, velocity 100", MIM_DATA, pack(0x90, 16, 100), false, 16, 0.78125f, 2, 0.78125f},
    {"a pitch bend counts: first byte 8", MIM_DATA, pack(0xE0, 8, 32), false, 8, 0.25f, 14, 0.25f},
    {"a one-byte message counts as controller 0", MIM_DATA, pack(0xFA, 0, 0), false, 0, 0.0f, -1, 0.0f},
    {"volume (7) is recorded, writes nothing", MIM_DATA, pack(0xB0, 7, 100), false, 7, 0.78125f, -1, 0.0f},
    {"pan (10) is recorded, writes nothing", MIM_DATA, pack(0xB0, 10, 32), false, 10, 0.25f, -1, 0.0f},
    {"expression (11) is recorded, writes nothing", MIM_DATA, pack(0xB0, 11, 127), false, 11, 0.9921875f, -1, 0.0f},
    {"controller 1 is unmapped", MIM_DATA, pack(0xB0, 1, 64), false, 1, 0.5f, -1, 0.0f},
    {"controller 23 is unmapped", MIM_DATA, pack(0xB0, 23, 64), false, 23, 0.5f, -1, 0.0f},
    {"controller 127 is unmapped", MIM_DATA, pack(0xB0, 127, 127), false, 127, 0.9921875f, -1, 0.0f},
    {"bits above the three low bytes are ignored", MIM_DATA, pack(0xB0, 14, 32) | 0xAB000000u, false, 14, 0.25f, 0, 0.25f},
    {"first data byte 128 is ignored", MIM_DATA, pack(0xB0, 128, 64), false, -1, 0.0f, -1, 0.0f},
    {"first data byte 255 is ignored", MIM_DATA, pack(0xB0, 255, 64), false, -1, 0.0f, -1, 0.0f},
    {"device opened (961) is ignored", 961, pack(0xB0, 14, 64), false, -1, 0.0f, -1, 0.0f},
    {"long data (964) is ignored", 964, pack(0xB0, 14, 64), false, -1, 0.0f, -1, 0.0f},
    {"message code 0 is ignored", 0, pack(0xB0, 14, 64), false, -1, 0.0f, -1, 0.0f},
    {"before the list is filled: recorded, writes nothing", MIM_DATA, pack(0xB0, 14, 64), true, 14, 0.5f, -1, 0.0f},
};

TEST(MidiMessage, TableOfPackedMessages) {
    for (const MessageCase& row : kMessageCases) {
        SCOPED_TRACE(row.rule);
        clearTables();
        // Writes go to keyframe 0, and the list is rebuilt for every row so no row sees what an
        // earlier one wrote.
        currentKeyframe = 0;
        timeLine.keyframes.clear();
        if (!row.listEmptyWhenSent) {
            timeLine.keyframes = {keyframeAt(0.0f), keyframeAt(60.0f)};
        }
        deliver(row.message, row.param1);
        // Here the keyframes exist only after delivery, so the row expects the controller recorded
        // but no value written, even once pending values are applied.
        if (row.listEmptyWhenSent) appendDefaultKeyframes(60.0f);
        applyPendingValues();  // what the main loop does once per frame

        for (int c = 0; c < kControllerCount; ++c) {
            bool expectTouched = c == row.touchedController;
            // Every controller except the row's one must stay untouched at 0.
            EXPECT_EQ(midiInput.controllerTouched[c].load(), expectTouched) << "controller " << c;
            float expectValue = expectTouched ? row.recordedValue : 0.0f;
            EXPECT_EQ(midiInput.controllerValues[c].load(), expectValue) << "controller " << c;
        }
        ASSERT_EQ(timeLine.keyframes.size(), 2u);
        for (int j = 0; j < kValueCount; ++j) {
            float expect = j == row.writtenIndex ? row.writtenValue : kDefaultValue;
            EXPECT_EQ(timeLine.keyframes[0].values[j], expect) << "value " << j;
            // Keyframe 1 is never the current one here, so all its values must stay at the
            // default.
            EXPECT_EQ(timeLine.keyframes[1].values[j], kDefaultValue) << "value " << j << " of keyframe 1";
        }
    }
}

// The whole map: each of the 18 mapped controllers reaches its own value index
// and no other; the unmapped ones below 23 reach none.
TEST(MidiMessage, EveryMappedControllerReachesItsOwnValue) {
    // Controllers 14–22 map to values 0–8, 2–6 to 9–13, 8–9 to 14–15 and 12–13 to 16–17, while 0,
    // 1, 7, 10 and 11 map to none: 18 mapped in all.
    const int expected[23] = {-1, -1, 9, 10, 11, 12, 13, -1, 14, 15, -1, -1, 16, 17, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int c = 0; c < 23; ++c) {
        SCOPED_TRACE(c);
        timeLine.keyframes = {keyframeAt(0.0f), keyframeAt(60.0f)};
        // Unlike the table test, this writes to the second keyframe, which shows the target
        // follows currentKeyframe.
        currentKeyframe = 1;
        applyController(c, 0.125f);  // main thread: written at once
        for (int j = 0; j < kValueCount; ++j)
            EXPECT_EQ(timeLine.keyframes[1].values[j], j == expected[c] ? 0.125f : kDefaultValue);
    }
}

struct Entry {
    int controller;
    int raw;  // 7-bit value as sent
};

// The buffer is filled with '#' first, so a missing terminator would show up as stray text in the
// result; when given, the length pointer receives the function's return value.
std::string summaryOf(const std::vector<Entry>& entries, size_t size = kControllerSummarySize, int* length = nullptr) {
    float values[kControllerCount] = {};
    bool touched[kControllerCount] = {};
    for (const Entry& e : entries) {
        // Multiplying by 0.0078125 is dividing by 128, the same scale as the recorded values.
        values[e.controller] = (float)e.raw * 0.0078125f;
        touched[e.controller] = true;
    }
    std::vector<char> out(size, '#');
    int n = buildControllerSummary(values, touched, out.data(), size);
    if (length) *length = n;
    return out.data();
}

TEST(MidiSummary, Texts) {
    struct {
        std::vector<Entry> entries;
        const char* text;
    } const rows[] = {
        {{{14, 64}, {2, 127}}, "2:0.99(127) 14:0.50(64) "},
        {{{5, 0}}, "5:0.00(0) "},
        {{}, ""},
        {{{0, 1}, {127, 1}}, "0:0.01(1) 127:0.01(1) "},
        {{{7, 100}, {10, 3}, {11, 50}}, "7:0.78(100) 10:0.02(3) 11:0.39(50) "},
    };
    for (const auto& row : rows) {
        // The start value -2 is one the function is never expected to return, so a length that is
        // never written shows up as a mismatch.
        int length = -2;
        std::string text = summaryOf(row.entries, kControllerSummarySize, &length);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(length, (int)strlen(row.text));
    }
}

TEST(MidiSummary, AllControllersAtTheTopFitInFull) {
    std::vector<Entry> all;
    std::string expected;
    for (int c = 0; c < kControllerCount; ++c) {
        all.push_back({c, 127});
        expected += std::to_string(c) + ":0.99(127) ";
    }
    // Entries take 12, 13 or 14 characters for one-, two- or three-digit controllers: 10·12 +
    // 90·13 + 28·14 = 1682.
    ASSERT_EQ(expected.size(), 1682u);
    int length = 0;
    EXPECT_EQ(summaryOf(all, kControllerSummarySize, &length), expected);
    EXPECT_EQ(length, 1682);
    // The exact room is enough; one byte less keeps the whole entries that fit.
    EXPECT_EQ(summaryOf(all, 1683), expected);
    int cut = 0;
    // With 1682 bytes, the last 14-character entry "127:0.99(127) " no longer fits beside the
    // terminator, so it is dropped whole and -1 reports the cut.
    EXPECT_EQ(summaryOf(all, 1682, &cut), expected.substr(0, 1682 - 14));
    EXPECT_EQ(cut, -1);
}

// The raw value comes back from the stored fraction for every 7-bit value.
TEST(MidiSummary, RawValueRoundTripsForEveryByte) {
    for (int raw = 0; raw < 128; ++raw) {
        // Checks only the "(raw) " tail, since that is the part rebuilt from the stored fraction;
        // for example 3 is stored as 0.0234375 and must still print as "(3) ".
        std::string text = summaryOf({{3, raw}});
        std::string tail = "(" + std::to_string(raw) + ") ";
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}

}  // namespace
