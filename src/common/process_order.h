// The one place that orders the process-lifetime objects.
//
// C++ constructs the globals of different files in no fixed order and
// destroys them in reverse order of construction. The objects below must
// exist before main and be torn down in the reverse of this list: the MIDI
// inputs close first (so no callback writes into a list already freed), then
// the texture table, the shader table and, last, the keyframe list.
// Each owner tags its global with PROCESS_START(kOrderX).
#pragma once

enum ProcessStartOrder {
    kOrderTimeLine = 1001,
    kOrderShaderManager = 1002,
    kOrderTextureManager = 1003,
    kOrderMidiInputs = 1004,
};

#define PROCESS_START(order) __attribute__((init_priority(order)))
