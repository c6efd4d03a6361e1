// Shaping one of the 18 values across a selection of keyframes: moved or
// scaled together from where a drag began, flattened to one value, ramped
// on a straight line in time, or read as one common value.
//
// A drag works from a ValueSpan taken when it begins (the keyframes it acts
// on and that value of each as it was), so the values follow the pointer
// there and back without losing their shape to the clamping on the way.
// Every value a move, a scale or a typed setting writes is kept within 0..1,
// the range of the value sliders; a ramp writes values between its two ends.
// Keyframes are taken as the list holds them: first and last of a selection
// mean earliest and latest in time, whatever their order in the list.
// Pure functions of the list passed in; any thread, one caller at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "timeline/keyframe.h"

constexpr float kLowestValue = 0.0f;
constexpr float kHighestValue = 1.0f;

// Value `value` (0..17) of the keyframes a drag acts on, as they were when it began.
struct ValueSpan {
    int value = 0;
    std::vector<int32_t> keyframes;  // indices into the list, in list order
    std::vector<float> before;       // that value of each, at the start
    double mean = 0;                 // of `before`
};

// The selected keyframes (`flags`, one per keyframe; a shorter vector leaves
// the rest out) and their value `value`.
ValueSpan captureValues(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, int value);
// One keyframe alone.
ValueSpan captureValue(const std::vector<Keyframe>& keys, int32_t keyframe, int value);

// Each keyframe of the span to its value at the start plus `amount`, clamped to 0..1.
void moveValues(std::vector<Keyframe>* keys, const ValueSpan& span, double amount);
// Each keyframe of the span to mean + factor x (its value at the start - mean),
// clamped to 0..1; the mean is that of the values at the start. A factor
// below 0 counts as 0 (all at the mean): a scale never turns the shape over.
void scaleValues(std::vector<Keyframe>* keys, const ValueSpan& span, double factor);
// The factor that takes the dragged keyframe, which held `dragged` at the
// start, `amount` further from the mean (nearer where `amount` points the
// other way), so that its handle follows the pointer. Where it sat within
// kScaleReach of the mean the distance counts as kScaleReach on its side
// (above for one at the mean: up spreads the values, down draws them
// together), so a small move never scales by a huge factor.
double scaleFactorFor(double dragged, double mean, double amount);
constexpr double kScaleReach = 0.05;

// Value `value` of every selected keyframe to `to`, clamped to 0..1 (Flatten,
// and a value typed for the selection). Returns how many changed.
int setValues(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, int value, float to);
// Value `value` of the selected keyframes between the earliest and the latest
// on the straight line through those two (whose own values stay). Fewer than
// three selected, or all at one time: nothing changes. Returns how many changed.
int rampValues(std::vector<Keyframe>* keys, const std::vector<unsigned char>& flags, int value);

// What the selected keyframes hold in value `value`: their number, the
// lowest and the highest; they agree when the two are equal.
struct ValueRange {
    int count = 0;
    float lowest = 0, highest = 0;
    bool same() const { return count > 0 && lowest == highest; }
};
ValueRange selectedValues(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags, int value);
// The same for all 18 values in one pass over the list.
void selectedValueRanges(const std::vector<Keyframe>& keys, const std::vector<unsigned char>& flags,
                         ValueRange out[kValueCount]);
