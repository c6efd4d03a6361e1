// Selections of keyframes and the edits of a block: moves (free and on a
// grid), deletions, copies, pastes, and the clipboard's text.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "timeline/block_edit.h"
#include "timeline/keyframe_selection.h"
#include "timeline/script_file.h"
#include "timeline/tempo.h"

namespace {

// Each keyframe gets `value` in every slot of `values`; the paste tests later read values[5] as
// 0.9 or 0.1 to tell pasted keyframes from the original ones.
std::vector<Keyframe> keysAt(std::initializer_list<float> times, float value = 0.1f) {
    std::vector<Keyframe> keys;
    for (float t : times) {
        Keyframe k;
        k.time = t;
        for (float& v : k.values) v = value;
        keys.push_back(k);
    }
    return keys;
}

// One flag per keyframe, 1 for each listed index; the indices are not checked, so each must be
// below `count`.
std::vector<unsigned char> flagsOf(size_t count, std::initializer_list<int> selected) {
    std::vector<unsigned char> flags(count, 0);
    for (int i : selected) flags[i] = 1;
    return flags;
}

std::vector<float> timesOf(const std::vector<Keyframe>& keys) {
    std::vector<float> times;
    for (const Keyframe& k : keys) times.push_back(k.time);
    return times;
}

// The inverse of flagsOf: the indices of the nonzero flags, in ascending order, so the results can
// be compared as plain lists.
std::vector<int> selectedOf(const std::vector<unsigned char>& flags) {
    std::vector<int> selected;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) selected.push_back((int)i);
    return selected;
}

// `anchor` is the index of the keyframe the pointer holds, and its time is where the drag starts.
// `times` are the expected times of all keyframes after the move, selected or not.
struct MoveCase {
    const char* rule;
    std::vector<Keyframe> keys;
    std::vector<int> selected;
    int anchor;
    double asked;       // where the anchor is asked to go
    double beat;        // grid: beats of this many seconds from `downbeat`; 0 free
    double downbeat;
    std::vector<float> times;  // afterwards
};

// Worked case: with {2, 3} selected and keyframe 2 asked from 4 to 7, a shift of 3 would put
// keyframe 3 at 9, past the unselected 8. So the whole run moves by 1.99, the most that keeps
// keyframe 3 at 7.99, and keyframe 2 lands on 5.99. On the 0.5 s grid, asked 5.9 would round to 6,
// which sits on the neighbour, so the last division allowed is 5.5.
TEST(BlockMove, FreeAndOnTheGridWithinTheNeighbours) {
    const std::vector<Keyframe> even = keysAt({0, 2, 4, 6, 8, 10});
    const MoveCase cases[] = {
        {"one keyframe", even, {2}, 2, 5.0, 0, 0, {0, 2, 5, 6, 8, 10}},
        {"stops 0.01 s before the unselected neighbour", even, {2}, 2, 7.0, 0, 0, {0, 2, 5.99f, 6, 8, 10}},
        {"a run keeps its spacing; its last member stops", even, {2, 3}, 2, 7.0, 0, 0, {0, 2, 5.99f, 7.99f, 8, 10}},
        {"a run stops at the earlier side by its first member", even, {1, 2}, 1, -5.0, 0, 0, {0, 0.01f, 2.01f, 6, 8, 10}},
        {"the first keyframe never moves; the rest of the block does", even, {0, 1}, 1, 1.0, 0, 0, {0, 1, 4, 6, 8, 10}},
        {"dragging the fixed last keyframe moves the others", even, {4, 5}, 5, 9.0, 0, 0, {0, 2, 4, 6, 7, 10}},
        {"separate runs: the tightest decides", keysAt({0, 2, 3, 6, 8, 10}), {1, 3}, 1, 3.5, 0, 0, {0, 2.99f, 3, 6.99f, 8, 10}},
        {"the 32-bit bound, as a single drag computes it", keysAt({0, 1, 2, 2.5f, 10}), {1, 2}, 2, 9.0, 0, 0,
         {0, 1.49f, 2.49f, 2.5f, 10}},
        {"a block already too close may stay", keysAt({0, 1, 1.005f, 3}), {2}, 2, 1.0, 0, 0, {0, 1, 1.005f, 3}},
        {"and may move away", keysAt({0, 1, 1.005f, 3}), {2}, 2, 2.0, 0, 0, {0, 1, 2, 3}},
        {"nothing selected moves nothing", even, {}, 2, 5.0, 0, 0, {0, 2, 4, 6, 8, 10}},
        {"snapped to the nearest beat", even, {2}, 2, 4.7, 0.5, 0, {0, 2, 4.5f, 6, 8, 10}},
        {"snapped: the drag stops at the last division allowed", even, {2}, 2, 5.9, 0.5, 0, {0, 2, 5.5f, 6, 8, 10}},
        {"snapped: the same towards the earlier neighbour", even, {2}, 2, 1.0, 0.5, 0, {0, 2, 2.5f, 6, 8, 10}},
        {"snapped block: the dragged member lands on the grid", even, {2, 3}, 2, 5.2, 0.5, 0, {0, 2, 5, 7, 8, 10}},
        {"snapped block stopped by its other member", even, {2, 3}, 2, 6.4, 0.5, 0, {0, 2, 5.5f, 7.5f, 8, 10}},
        {"snapped from off the grid, with an offset", keysAt({0, 2, 4.33f, 6, 8}), {2}, 2, 4.7, 0.5, 0.1, {0, 2, 4.6f, 6, 8}},
        {"snapped: no division within reach stays put", keysAt({0, 1.2f, 1.3f, 1.4f, 10}), {2}, 2, 1.45, 0.5, 0,
         {0, 1.2f, 1.3f, 1.4f, 10}},
    };
    for (const MoveCase& c : cases) {
        std::vector<Keyframe> keys = c.keys;
        // All flags start clear and only the case's indices are set, so an empty `selected` really
        // selects nothing.
        const std::vector<unsigned char> flags = flagsOf(keys.size(), {});
        std::vector<unsigned char> chosen = flags;
        for (int i : c.selected) chosen[i] = 1;
        SnapDivisions grid;
        grid.grid.seconds = c.beat;
        grid.grid.origin = c.downbeat;
        // A zero `beat` passes no divisions at all, which makes the drag free. The shift is
        // measured from the anchor's current time, and shiftBlock then applies that one shift to
        // every selected keyframe.
        const double shift = blockShift(keys, chosen, keys[c.anchor].time, c.asked, c.beat > 0 ? &grid : nullptr);
        shiftBlock(&keys, chosen, shift);
        ASSERT_EQ(keys.size(), c.times.size()) << c.rule;
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_FLOAT_EQ(keys[i].time, c.times[i]) << c.rule << ", keyframe " << i;
        // Only pairs that started at least kNeighbourGap apart are held to the gap, because "a
        // block already too close may stay" begins 0.005 s apart. The 0.9999 factor allows for
        // float rounding of the 0.01 s gap.
        for (size_t i = 1; i < keys.size(); ++i) {
            if (c.keys[i].time - c.keys[i - 1].time >= kNeighbourGap) {
                EXPECT_GE(keys[i].time - keys[i - 1].time, kNeighbourGap * 0.9999f) << c.rule << ": the gap before " << i;
            }
        }
    }
}

// Snapping to a list of times (a beat map) follows the same rules as the grid.
TEST(BlockMove, SnappedToAListOfTimes) {
    // `map.times` points at `beats`, so the vector must outlive every use of `map`. Keyframe 2
    // sits at 4 between 2.5 and 6, which puts its reach at 2.51 to 5.99. Only 4.4 and 5.2 lie in
    // that range, so asked 7 gives 5.2. Asked 0.1 or 2.1 gives 4.4, even though 1.9 is nearer to
    // 2.1.
    const std::vector<double> beats = {0.3, 1.9, 4.4, 5.2, 9.7};
    SnapDivisions map;
    map.times = &beats;
    const struct {
        const char* rule;
        double asked;
        float landed;
    } cases[] = {
        {"the nearest time", 4.6, 4.4f},
        {"past the neighbour: the last time within reach", 7.0, 5.2f},
        {"towards the earlier neighbour", 0.1, 4.4f},
        {"nearer the earlier neighbour than any time: the first within reach", 2.1, 4.4f},
    };
    for (const auto& c : cases) {
        std::vector<Keyframe> keys = keysAt({0, 2.5f, 4, 6, 8});
        const std::vector<unsigned char> flags = flagsOf(keys.size(), {2});
        shiftBlock(&keys, flags, blockShift(keys, flags, 4.0, c.asked, &map));
        EXPECT_FLOAT_EQ(keys[2].time, c.landed) << c.rule;
    }
    // With an empty list no time is within reach, and the move lands where it was asked, as a free
    // drag would.
    const std::vector<double> none = {};
    map.times = &none;
    std::vector<Keyframe> keys = keysAt({0, 2, 4, 6, 8});
    const std::vector<unsigned char> flags = flagsOf(keys.size(), {2});
    shiftBlock(&keys, flags, blockShift(keys, flags, 4.0, 4.3, &map));
    EXPECT_FLOAT_EQ(keys[2].time, 4.3f) << "an empty list snaps nothing";
}

// A drag that holds a fixed keyframe moves the rest by the pointer's way, once.
TEST(BlockMove, ADragHeldOnTheFixedFirstKeyframeMovesTheRestOnce) {
    std::vector<Keyframe> keys = keysAt({0, 2, 4, 10});
    const std::vector<unsigned char> flags = flagsOf(keys.size(), {0, 1});
    double applied = 0;
    // The drag start passed in is the pointer's start plus every shift applied so far, not
    // keyframe 0's own time, which stays at 0. So the second and third frames ask for nothing
    // more, and keyframe 1 goes from 2 to 3 once rather than three times.
    for (int frame = 0; frame < 3; ++frame) {  // the pointer rests 1 s to the right
        const double shift = blockShift(keys, flags, 0.0 + applied, 1.0, nullptr);
        shiftBlock(&keys, flags, shift);
        applied += shift;
    }
    EXPECT_EQ(timesOf(keys), (std::vector<float>{0, 3, 4, 10}));
}

// A whole selection of 10,000 keyframes moved in one go: both fixed ends
// hold, and each run stops at the fixed keyframe beside it.
TEST(BlockMove, EverythingSelectedStopsAtTheFixedEnds) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10000; ++i) keys.push_back(keysAt({0.5f * i})[0]);
    const std::vector<unsigned char> all(keys.size(), 1);
    // With everything selected, only keyframes 1 to 9998 can move, and the run stops when 9998
    // reaches 4999.5 - 0.01. That is a shift of 0.49 for every member, which takes keyframe 1 from
    // 0.5 to 0.99.
    shiftBlock(&keys, all, blockShift(keys, all, keys[5000].time, 1e9, nullptr));
    EXPECT_EQ(keys.front().time, 0.0f);
    EXPECT_EQ(keys.back().time, 0.5f * 9999);
    EXPECT_FLOAT_EQ(keys[9998].time, 0.5f * 9999 - 0.01f) << "the run's last member stops before the last";
    EXPECT_NEAR(keys[1].time, 0.99f, 0.001f) << "and the rest moved by as much";
}

// `current` is what deleteBlock returns: the index the first keyframe actually removed had, now
// taken by the keyframe after it, or -1 when nothing was removed.
struct DeleteCase {
    const char* rule;
    std::vector<int> selected;
    std::vector<float> times;
    int current;
};

TEST(BlockDelete, RemovesTheSelectionButTheFirstAndLast) {
    const DeleteCase cases[] = {
        {"an interior pair", {2, 3}, {0, 2, 8, 10}, 2},
        {"spread out", {1, 4}, {0, 4, 6, 10}, 1},
        {"with the first and the last", {0, 1, 5}, {0, 4, 6, 8, 10}, 1},
        {"only the first and the last: nothing", {0, 5}, {0, 2, 4, 6, 8, 10}, -1},
        {"everything", {0, 1, 2, 3, 4, 5}, {0, 10}, 1},
    };
    for (const DeleteCase& c : cases) {
        std::vector<Keyframe> keys = keysAt({0, 2, 4, 6, 8, 10});
        std::vector<unsigned char> flags(keys.size(), 0);
        for (int i : c.selected) flags[i] = 1;
        // For {0, 1, 5}, keyframes 0 and 5 are the fixed ends and stay. Only 2 is removed, and the
        // return is its old index 1, now held by 4.
        EXPECT_EQ(deleteBlock(&keys, flags), c.current) << c.rule;
        EXPECT_EQ(timesOf(keys), c.times) << c.rule;
    }
}

TEST(BlockCopy, TimesRelativeToTheFirstAndEveryValue) {
    std::vector<Keyframe> keys = keysAt({0, 2.5f, 4, 6.75f, 10});
    keys[3].values[17] = 0.75f;
    // Clip times are measured from the first selected keyframe: 6.75 - 2.5 = 4.25. Every value is
    // carried over, including the 0.75 set in slot 17.
    const std::vector<Keyframe> clip = copyBlock(keys, flagsOf(keys.size(), {1, 3}));
    ASSERT_EQ(clip.size(), 2u);
    EXPECT_EQ(clip[0].time, 0.0f);
    EXPECT_EQ(clip[1].time, 4.25f);
    EXPECT_EQ(clip[1].values[17], 0.75f);
    EXPECT_EQ(clip[1].values[0], 0.1f);

    std::vector<Keyframe> foreign = keysAt({12, 10, 10.005f, 11});
    foreign[2].values[0] = 0.9f;
    // The clip is sorted first. Of 10 and 10.005, which are closer than the gap, the later 10.005
    // is kept with its 0.9. Then everything is shifted so that keyframe starts at 0, which puts 11
    // at 0.995 and 12 at 1.995.
    makeClip(&foreign);
    ASSERT_EQ(foreign.size(), 3u) << "close ones merged";
    EXPECT_EQ(foreign[0].time, 0.0f) << "sorted, from the earliest";
    EXPECT_NEAR(foreign[1].time, 0.995f, 1e-5f);
    EXPECT_NEAR(foreign[2].time, 1.995f, 1e-5f);
    EXPECT_EQ(foreign[0].values[0], 0.9f) << "of two within the gap the later one is kept";
}

struct PasteCase {
    const char* rule;
    std::vector<Keyframe> clip;
    double at;
    bool taken;
    std::vector<float> times;   // afterwards
    std::vector<int> selected;  // the pasted ones
    std::vector<int> replaced;  // keyframes holding the clip's values, all pasted
};

TEST(BlockPaste, ReplacesWithinTheGapInsertsOtherwiseRefusesOutsideTheSpan) {
    const std::vector<Keyframe> clip = keysAt({0, 0.5f, 2}, 0.9f);
    const PasteCase cases[] = {
        {"inserted in time order", clip, 5.0, true, {0, 2, 4, 5, 5.5f, 7, 10}, {3, 4, 5}, {3, 4, 5}},
        {"within 0.01 s the keyframe there takes the values", clip, 1.995, true, {0, 2, 2.495f, 4, 10}, {1, 2, 3}, {1, 2, 3}},
        {"0.01 s away still replaces", keysAt({0}, 0.9f), 2.01, true, {0, 2, 4, 10}, {1}, {1}},
        {"the first keyframe's values can be replaced", keysAt({0}, 0.9f), 0.0, true, {0, 2, 4, 10}, {0}, {0}},
        {"and the last one's, from just past it", keysAt({0}, 0.9f), 10.005, true, {0, 2, 4, 10}, {3}, {3}},
        {"past the last keyframe: refused", clip, 8.5, false, {0, 2, 4, 10}, {}, {}},
        {"before the first: refused", clip, -0.5, false, {0, 2, 4, 10}, {}, {}},
        {"between two keyframes 0.015 s apart: the nearer", keysAt({0}, 0.9f), 4.006, true, {0, 2, 4, 4.015f, 10}, {2}, {2}},
    };
    // Only the "nearer" case needs two keyframes 0.015 s apart, and it is picked out by its rule
    // text. At 4.006 the keyframe at 4 is 0.006 away and the one at 4.015 is 0.009 away, so 4
    // takes the values.
    for (const PasteCase& c : cases) {
        std::vector<Keyframe> keys = c.rule == std::string("between two keyframes 0.015 s apart: the nearer")
                                         ? keysAt({0, 2, 4, 4.015f, 10})
                                         : keysAt({0, 2, 4, 10});
        // The flags are seeded with a 7 so a refused paste can be seen leaving them exactly as
        // they were.
        std::vector<unsigned char> pasted = {7};
        std::string why;
        // Worked case: the clip {0, 0.5, 2} at 1.995 puts 1.995 within 0.01 of 2 and 3.995 within
        // 0.01 of 4. Those two keyframes keep their times and take the values, and only 2.495 is
        // inserted. The clip {0, 0.5, 2} at 8.5 would end at 10.5, past 10, so it is refused.
        EXPECT_EQ(pasteBlock(&keys, c.clip, c.at, &pasted, &why), c.taken ? 0 : -1) << c.rule;
        EXPECT_EQ(timesOf(keys), c.times) << c.rule;
        if (!c.taken) {
            EXPECT_NE(why.find("outside the keyframes' 0.00 to 10.00 s"), std::string::npos) << c.rule << ": " << why;
            EXPECT_EQ(pasted, std::vector<unsigned char>{7}) << c.rule;
            continue;
        }
        EXPECT_EQ(selectedOf(pasted), c.selected) << c.rule;
        for (size_t i = 0; i < keys.size(); ++i) {
            const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), (int)i) != c.replaced.end();
            EXPECT_EQ(keys[i].values[5], replaced ? 0.9f : 0.1f) << c.rule << ", keyframe " << i;
        }
    }
    std::vector<Keyframe> one = keysAt({0});
    std::vector<unsigned char> pasted;
    std::string why;
    // A single keyframe is both the first and the last, so there is no span to paste into, and the
    // paste is refused.
    EXPECT_EQ(pasteBlock(&one, clip, 0, &pasted, &why), -1) << "no span without a first and a last";
}

TEST(BlockPaste, AThousandIntoTenThousandStayInTimeOrder) {
    std::vector<Keyframe> keys;
    // Existing keyframes lie every 0.5 s from 0 to 4999.5. The clip lies every 0.25 s over 249.75
    // s, pasted from 1000. Half of it lands on existing times and the other 500 are inserted,
    // giving 10,500 keyframes with all 1,000 pasted ones flagged.
    for (int i = 0; i < 10000; ++i) keys.push_back(keysAt({0.5f * i})[0]);
    std::vector<Keyframe> clip;
    for (int i = 0; i < 1000; ++i) clip.push_back(keysAt({0.25f * i}, 0.9f)[0]);
    std::vector<unsigned char> pasted;
    std::string why;
    ASSERT_EQ(pasteBlock(&keys, clip, 1000.0, &pasted, &why), 0) << why;
    // Every other one falls on a keyframe (replaced), the rest in between.
    EXPECT_EQ(keys.size(), 10500u);
    EXPECT_EQ(selectedOf(pasted).size(), 1000u);
    for (size_t i = 1; i < keys.size(); ++i) ASSERT_GT(keys[i].time, keys[i - 1].time) << i;
}

struct ClickCase {
    const char* rule;
    std::vector<int> before;  // selected first (the last of them current)
    char how;                 // 'c' click, 't' Ctrl+click, 'e' Shift+click, 'a' all
    int index;
    std::vector<int> after;
};

TEST(Selection, ClicksWithAndWithoutModifiers) {
    const ClickCase cases[] = {
        {"a click selects that one alone", {1, 2}, 'c', 4, {4}},
        {"Ctrl+click adds", {1}, 't', 4, {1, 4}},
        {"Ctrl+click takes out", {1, 4}, 't', 1, {4}},
        {"Shift+click: the range from the last clicked", {1}, 'e', 4, {1, 2, 3, 4}},
        {"Shift+click backwards keeps the rest", {5, 3}, 'e', 1, {1, 2, 3, 5}},
        {"Ctrl+A", {2}, 'a', 0, {0, 1, 2, 3, 4, 5}},
    };
    // Each case starts from an empty selection. The `before` indices are toggled on in order, so
    // the last of them is current and becomes the anchor Shift+click extends from.
    for (const ClickCase& c : cases) {
        KeyframeSelection s;
        selectOnly(&s, 6, -1);
        int32_t current = -1;
        for (int i : c.before) current = toggleKeyframe(&s, 6, i);
        int32_t made = current;
        switch (c.how) {
        case 'c': made = clickKeyframe(&s, 6, c.index); break;
        case 't': made = toggleKeyframe(&s, 6, c.index); break;
        case 'e': made = extendToKeyframe(&s, 6, current, c.index); break;
        default: selectAllKeyframes(&s, 6); break;
        }
        EXPECT_EQ(selectedOf(s.flags), c.after) << c.rule;
        // Every action makes the clicked keyframe current except Ctrl+A, which leaves the current
        // one as it was.
        EXPECT_EQ(made, c.how == 'a' ? current : c.index) << c.rule << ": the keyframe made current";
    }
}

TEST(Selection, BoxAndListChangesMadeElsewhere) {
    const std::vector<Keyframe> keys = keysAt({0, 2, 4, 6, 8, 10});
    KeyframeSelection s;
    selectOnly(&s, keys.size(), 1);
    // The box is given as 8.5 to 3.5, end before start, and still covers 4, 6 and 8. Keyframe 1,
    // the current one, is outside it, so the first keyframe inside, index 2, becomes current.
    EXPECT_EQ(selectTimes(&s, keys, 8.5, 3.5, false, 1), 2) << "the current one left the box: the first inside";
    EXPECT_EQ(selectedOf(s.flags), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(selectTimes(&s, keys, -1, 0.5, true, 2), 2) << "added to the box, the current one stays";
    EXPECT_EQ(selectedOf(s.flags), (std::vector<int>{0, 2, 3, 4}));

    // The list length and current keyframe match what the selection already has, so the selection
    // is left as it is. A different current keyframe or a different length replaces the selection
    // with the current keyframe alone.
    followList(&s, keys.size(), 2);
    EXPECT_EQ(selectedOf(s.flags), (std::vector<int>{0, 2, 3, 4})) << "nothing changed: the selection holds";
    followList(&s, keys.size(), 5);
    EXPECT_EQ(selectedOf(s.flags), (std::vector<int>{5})) << "another current keyframe (N, M): it alone";
    selectAllKeyframes(&s, keys.size());
    followList(&s, keys.size() + 1, 5);
    EXPECT_EQ(selectedOf(s.flags), (std::vector<int>{5})) << "a longer list (Add Keyframe, a load): the current alone";
    followList(&s, 3, 5);
    EXPECT_TRUE(selectedOf(s.flags).empty()) << "a current keyframe outside the list selects nothing";
}

struct ClipTextCase {
    const char* rule;
    std::string text;
    int keyframes;     // -1: refused
    const char* why;
};

// The format is a time, a tab, then 18 values separated by spaces. This is the layout the last
// test checks keyframeLines for.
std::string line(const char* time, const char* value = "0.5") {
    std::string s = time;
    for (int j = 0; j < 18; ++j) s += std::string(j ? " " : "\t") + value;
    return s + "\n";
}

TEST(ClipText, TheScriptsLinesAreTakenAnythingElseIsRefused) {
    const ClipTextCase cases[] = {
        {"lines as copied", line("0.00") + line("0.50"), 2, ""},
        {"a whole script, its count first", "2\n" + line("3.00") + line("4.00"), 2, ""},
        {"blank lines, spaces, CRLF", "\n  " + line("1") + "\r\n" + line("2"), 2, ""},
        {"a count that does not match", "3\n" + line("3.00") + line("4.00"), -1, "the count line says 3 keyframes, the lines hold 2"},
        {"a line of 18 numbers", line("1") + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", -1,
         "line 2 is not a keyframe (a time and 18 values)"},
        {"a line of 20 numbers", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n", -1,
         "line 1 is not a keyframe (a time and 18 values)"},
        {"words", "Dear diary,\n" + line("1"), -1, "line 1 is not a keyframe (a time and 18 values)"},
        {"a number glued to a word", line("1x"), -1, "line 1 is not a keyframe (a time and 18 values)"},
        {"infinity", line("inf"), -1, "line 1 is not a keyframe (a time and 18 values)"},
        {"nan among the values", line("1", "nan"), -1, "line 1 is not a keyframe (a time and 18 values)"},
        {"a time beyond a float", line("1e39"), -1, "line 1 holds a number beyond what a keyframe holds"},
        {"a value beyond a float", line("1", "-4e38"), -1, "line 1 holds a number beyond what a keyframe holds"},
        {"a huge single number is no count", "1e300\n" + line("1"), -1, "line 1 is not a keyframe (a time and 18 values)"},
        {"nothing", "  \n", -1, "no keyframe lines"},
    };
    for (const ClipTextCase& c : cases) {
        // The keyframes start as a single one at 42, so a refused text can be shown to leave them
        // untouched.
        std::vector<Keyframe> keys = keysAt({42});
        std::string why;
        const int result = readKeyframeLines(c.text, &keys, &why);
        if (c.keyframes < 0) {
            EXPECT_EQ(result, -1) << c.rule;
            EXPECT_EQ(why, c.why) << c.rule;
            EXPECT_EQ(timesOf(keys), std::vector<float>{42}) << c.rule << ": untouched";
        } else {
            EXPECT_EQ(result, 0) << c.rule << ": " << why;
            EXPECT_EQ((int)keys.size(), c.keyframes) << c.rule;
        }
    }
}

// The peak memory of this process so far, in MB.
double peakMegabytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// 8 MB of blank lines, then one that is no keyframe: read one line at a
// time, the text costs no more than itself (split into a string a line, as
// it once was, it took over 250 MB).
TEST(ClipText, AHugeTextIsReadALineAtATime) {
    std::string text(8u << 20, '\n');
    text += "not a keyframe\n" + line("1");
    const double before = peakMegabytes();
    std::vector<Keyframe> keys = keysAt({42});
    std::string why;
    EXPECT_EQ(readKeyframeLines(text, &keys, &why), -1);
    EXPECT_EQ(why, "line 8388609 is not a keyframe (a time and 18 values)");
    EXPECT_LT(peakMegabytes() - before, 100.0);
}

TEST(ClipText, WrittenAsTheScriptWritesItsLinesAndReadBack) {
    std::vector<Keyframe> keys = keysAt({0, 2.126f}, 0.25f);
    keys[1].values[17] = 0.123456f;
    // Times are written with two decimals and values with five, so 2.126 becomes 2.13 and 0.123456
    // becomes 0.12346. Reading the text back therefore gives the rounded numbers, not the ones
    // written.
    const std::string text = keyframeLines(keys);
    EXPECT_EQ(text.substr(0, 13), "0.00\t0.25000 ");
    EXPECT_NE(text.find("\n2.13\t0.25000 "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 9), " 0.12346\n");
    std::vector<Keyframe> back;
    std::string why;
    ASSERT_EQ(readKeyframeLines(text, &back, &why), 0) << why;
    EXPECT_EQ(timesOf(back), (std::vector<float>{0, 2.13f}));
    EXPECT_FLOAT_EQ(back[1].values[17], 0.12346f);
}

}  // namespace
