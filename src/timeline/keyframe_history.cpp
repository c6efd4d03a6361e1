#include "timeline/keyframe_history.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "timeline/keyframe.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"

namespace {

struct ValueChange {
    int32_t keyframe;
    float before;
    float after;
};

// One undoable step: records [start, start + before.size()) of the list before
// became `after`, or (a controller step) column `valueIndex` of some keyframes
// changed as `values` lists.
struct Step {
    int32_t start = 0;
    std::vector<Keyframe> before;
    std::vector<Keyframe> after;
    int valueIndex = -1;
    std::vector<ValueChange> values;
    int32_t selectionBefore = 0;
    int32_t selectionAfter = 0;
};

struct ControllerStep {
    bool open = false;
    double lastMove = 0.0;
    Step step;
};

struct History {
    bool started = false;
    std::vector<Keyframe> seen;  // the list as last observed
    int32_t seenSelection = 0;
    bool held = false;           // an interface item was held at the last frame
    bool recordOpen = false;     // `record` collects a held item's changes
    Step record;
    ControllerStep controllers[kValueCount];
    std::deque<Step> undo;
    std::vector<Step> redo;
    size_t bytes = 0;
};

History history;

bool sameRecord(const Keyframe& a, const Keyframe& b) { return memcmp(&a, &b, sizeof a) == 0; }
bool sameValue(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

std::vector<Keyframe> slice(const std::vector<Keyframe>& list, size_t from, size_t to) {
    return std::vector<Keyframe>(list.begin() + from, list.begin() + to);
}

// What a step holds on the heap, with the allocator's header of each block
// (16 bytes with glibc), so that the budget is the memory really held.
size_t stepBytes(const Step& s) {
    const size_t header = 16;
    size_t blocks = (s.before.capacity() > 0) + (s.after.capacity() > 0) + (s.values.capacity() > 0);
    return sizeof(Step) + blocks * header + (s.before.capacity() + s.after.capacity()) * sizeof(Keyframe) +
           s.values.capacity() * sizeof(ValueChange);
}

// The changed run between `from` and `to`: the records left between their
// common head and their common tail.
bool diff(const std::vector<Keyframe>& from, const std::vector<Keyframe>& to, Step* out) {
    // Most frames change nothing: one compare of the whole list settles them.
    if (from.size() == to.size() && (from.empty() || memcmp(from.data(), to.data(), from.size() * sizeof(Keyframe)) == 0))
        return false;
    size_t head = 0;
    size_t shorter = from.size() < to.size() ? from.size() : to.size();
    while (head < shorter && sameRecord(from[head], to[head])) ++head;
    if (head == from.size() && head == to.size()) return false;
    size_t tail = 0;
    while (tail < shorter - head && sameRecord(from[from.size() - 1 - tail], to[to.size() - 1 - tail])) ++tail;
    out->start = (int32_t)head;
    out->before = slice(from, head, from.size() - tail);
    out->after = slice(to, head, to.size() - tail);
    return true;
}

// Widens the open step by a change `d` of the list `seen` (which the step
// has already brought about): the union of both runs, with the step's own
// before-records and the list's records around them, which no step touched.
void compose(Step& step, const Step& d, const std::vector<Keyframe>& seen, const std::vector<Keyframe>& now) {
    size_t s = step.start, sEnd = s + step.after.size();
    size_t dStart = d.start, dEnd = dStart + d.before.size();
    size_t lo = s < dStart ? s : dStart;
    size_t hi = sEnd > dEnd ? sEnd : dEnd;
    std::vector<Keyframe> before = slice(seen, lo, s);
    before.insert(before.end(), step.before.begin(), step.before.end());
    before.insert(before.end(), seen.begin() + sEnd, seen.begin() + hi);
    step.start = (int32_t)lo;
    step.before = std::move(before);
    step.after = slice(now, lo, hi + d.after.size() - d.before.size());
}

// Brings `list` from a step's one side to its other: the run at `start`.
void splice(std::vector<Keyframe>& list, int32_t start, const std::vector<Keyframe>& gone,
            const std::vector<Keyframe>& back) {
    list.erase(list.begin() + start, list.begin() + start + gone.size());
    list.insert(list.begin() + start, back.begin(), back.end());
}

void dropOldest() {
    while (history.bytes > kHistoryBudget && !history.undo.empty()) {
        history.bytes -= stepBytes(history.undo.front());
        history.undo.pop_front();
    }
    // A single redo chain larger than the budget: keep the nearest steps.
    while (history.bytes > kHistoryBudget && !history.redo.empty()) {
        history.bytes -= stepBytes(history.redo.front());
        history.redo.erase(history.redo.begin());
    }
}

void dropRedo() {
    for (const Step& s : history.redo) history.bytes -= stepBytes(s);
    history.redo.clear();
}

void push(Step&& step) {
    step.before.shrink_to_fit();
    step.after.shrink_to_fit();
    step.values.shrink_to_fit();
    history.bytes += stepBytes(step);
    history.undo.push_back(std::move(step));
    dropOldest();
}

void closeRecordStep() {
    if (!history.recordOpen) return;
    history.recordOpen = false;
    Step& s = history.record;
    // A drag that came back to where it began leaves nothing to undo.
    Step trimmed;
    if (!diff(s.before, s.after, &trimmed)) return;
    trimmed.start += s.start;
    trimmed.selectionBefore = s.selectionBefore;
    trimmed.selectionAfter = s.selectionAfter;
    push(std::move(trimmed));
}

void closeControllerStep(int index) {
    ControllerStep& c = history.controllers[index];
    if (!c.open) return;
    c.open = false;
    std::vector<ValueChange>& v = c.step.values;
    size_t kept = 0;
    for (const ValueChange& change : v)
        if (!sameValue(change.before, change.after)) v[kept++] = change;
    v.resize(kept);
    if (!v.empty()) push(std::move(c.step));
    c.step = Step();
}

// Closes the open controller steps that `due` picks, the one moved last last,
// so that it is the first to be undone.
template <typename Due>
void closeControllerSteps(Due due) {
    for (;;) {
        int first = -1;
        for (int i = 0; i < kValueCount; ++i) {
            const ControllerStep& c = history.controllers[i];
            if (c.open && due(c) && (first < 0 || c.lastMove < history.controllers[first].lastMove)) first = i;
        }
        if (first < 0) return;
        closeControllerStep(first);
    }
}

void closeControllerSteps() {
    closeControllerSteps([](const ControllerStep&) { return true; });
}

// Files what changed since the last observation: into the held item's step
// while `held`, else as a step of its own.
void observe(bool held) {
    if (!history.started) return;
    const std::vector<Keyframe>& now = timeLine.keyframes;
    Step d;
    if (diff(history.seen, now, &d)) {
        closeControllerSteps();
        if (history.recordOpen) {
            compose(history.record, d, history.seen, now);
        } else {
            dropRedo();
            history.record = d;
            history.record.selectionBefore = history.seenSelection;
            history.recordOpen = true;
        }
        history.record.selectionAfter = currentKeyframe;
        splice(history.seen, d.start, d.before, d.after);  // now equal to the list again
        if (!held) closeRecordStep();
    }
    history.seenSelection = currentKeyframe;
}

void closeEverything() {
    applyPendingValues();  // parked controller values are changes like any other
    observe(history.held);
    closeRecordStep();
    closeControllerSteps();
}

bool fits(const Step& s, size_t present) {
    if ((size_t)s.start + present > timeLine.keyframes.size()) return false;
    for (const ValueChange& v : s.values)
        if (v.keyframe < 0 || (size_t)v.keyframe >= timeLine.keyframes.size()) return false;
    return true;
}

// Puts the list back to the step's `before` (undo) or on to its `after` (redo).
void apply(const Step& s, bool forward) {
    std::vector<Keyframe>& list = timeLine.keyframes;
    const std::vector<Keyframe>& gone = forward ? s.before : s.after;
    const std::vector<Keyframe>& back = forward ? s.after : s.before;
    splice(list, s.start, gone, back);
    splice(history.seen, s.start, gone, back);
    for (size_t n = 0; n < s.values.size(); ++n) {
        const ValueChange& v = s.values[forward ? n : s.values.size() - 1 - n];
        list[v.keyframe].values[s.valueIndex] = forward ? v.after : v.before;
        history.seen[v.keyframe].values[s.valueIndex] = forward ? v.after : v.before;
    }
    currentKeyframe = forward ? s.selectionAfter : s.selectionBefore;
    history.seenSelection = currentKeyframe;
}

// Undoes the newest undo step (or redoes the newest redo step) and moves it
// over to the other side.
bool takeStep(bool forward) {
    if (!history.started) return false;
    closeEverything();
    if (forward ? history.redo.empty() : history.undo.empty()) return false;
    Step s = std::move(forward ? history.redo.back() : history.undo.back());
    if (forward) history.redo.pop_back(); else history.undo.pop_back();
    if (!fits(s, forward ? s.before.size() : s.after.size())) {
        // The list is not the one the step was made on: nothing left is safe to apply.
        resetKeyframeHistory();
        recordKeyframeFrame(0.0, false);
        return false;
    }
    apply(s, forward);
    if (forward) history.undo.push_back(std::move(s)); else history.redo.push_back(std::move(s));
    return true;
}

}  // namespace

double keyframeClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void recordKeyframeFrame(double now, bool interfaceHeld) {
    if (!history.started) {
        history.started = true;
        history.seen = timeLine.keyframes;
        history.seenSelection = currentKeyframe;
        history.held = interfaceHeld;
        return;
    }
    history.held = interfaceHeld;
    observe(interfaceHeld);
    if (!interfaceHeld) closeRecordStep();
    closeControllerSteps([now](const ControllerStep& c) { return now - c.lastMove >= kControllerRest; });
}

void settleKeyframeChanges() { observe(history.held); }

void recordControllerValue(int index, int32_t keyframe, float before, float after, double arrival) {
    if (!history.started || index < 0 || index >= kValueCount) return;
    closeRecordStep();
    ControllerStep& c = history.controllers[index];
    if (!c.open) {
        dropRedo();
        c.open = true;
        c.step = Step();
        c.step.valueIndex = index;
        c.step.selectionBefore = currentKeyframe;
    }
    c.lastMove = arrival;
    c.step.selectionAfter = currentKeyframe;
    bool found = false;
    for (ValueChange& v : c.step.values) {
        if (v.keyframe == keyframe) {
            v.after = after;
            found = true;
        }
    }
    if (!found) c.step.values.push_back(ValueChange{keyframe, before, after});
    if (keyframe >= 0 && (size_t)keyframe < history.seen.size()) history.seen[keyframe].values[index] = after;
}

bool undoKeyframeEdit() { return takeStep(false); }
bool redoKeyframeEdit() { return takeStep(true); }

bool canUndoKeyframeEdit() {
    if (!history.started) return false;
    if (!history.undo.empty() || history.recordOpen) return true;
    for (const ControllerStep& c : history.controllers)
        if (c.open) return true;
    return false;
}

bool canRedoKeyframeEdit() { return history.started && !history.redo.empty(); }

size_t keyframeHistoryBytes() { return history.bytes; }

void resetKeyframeHistory() { history = History(); }
