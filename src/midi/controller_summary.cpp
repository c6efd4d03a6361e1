#include <cstdio>

#include "midi/midi_input.h"

int buildControllerSummary(const float values[kControllerCount], const bool touched[kControllerCount],
                           char* out, size_t size) {
    if (size == 0) return -1;
    out[0] = 0;
    size_t used = 0;
    for (int c = 0; c < kControllerCount; ++c) {
        if (!touched[c]) continue;
        // The raw 7-bit value again, in 32-bit steps: value * 128 + 0.49, truncated.
        float scaled = values[c] * 128.0f;
        float biased = scaled + 0.49f;
        int raw = (int)biased;
        int n = snprintf(out + used, size - used, "%d:%.2f(%d) ", c, (double)values[c], raw);
        if (n < 0 || (size_t)n >= size - used) {
            out[used] = 0;  // keep whole entries only
            return -1;
        }
        used += (size_t)n;
    }
    return (int)used;
}
