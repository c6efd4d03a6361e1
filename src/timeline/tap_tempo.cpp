/*
 * Records a tap, keeping the last eight and dropping the oldest, and returns (taps - 1) x 60 /
 * span: four taps 0.5 s apart give 3 x 60 / 1.5 = 120.
 */
#include "timeline/tap_tempo.h"

double tapTempo(TapTempo* tap, double seconds) {
    if (tap->count > 0 && !(seconds - tap->taps[tap->count - 1] <= kTapPause)) tap->count = 0;
    if (tap->count == kMostTaps) {
        for (int i = 1; i < kMostTaps; ++i) tap->taps[i - 1] = tap->taps[i];
        --tap->count;
    }
    tap->taps[tap->count++] = seconds;
    if (tap->count < kFewestTaps) return 0;
    const double span = tap->taps[tap->count - 1] - tap->taps[0];
    return span > 0 ? 60.0 * (tap->count - 1) / span : 0;
}
