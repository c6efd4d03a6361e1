#include "midi/midi_input.h"

#include "timeline/timeline.h"

MidiInput midiInput;  // zero before process start: no constructor runs

// Controller number -> keyframe value index; -1 writes nothing. Controllers
// 14 to 22 drive values 0 to 8, and 2 to 6, 8, 9, 12, 13 drive 9 to 17
// (7, 10 and 11 are volume, pan and expression on most controllers).
enum { kMappedControllerEnd = 23 };
static const int8_t controllerValueIndex[kMappedControllerEnd] = {
    -1, -1, 9, 10, 11, 12, 13, -1, 14, 15, -1, -1, 16, 17,  // 0 to 13
    0,  1,  2, 3,  4,  5,  6,  7,  8,                        // 14 to 22
};

void applyController(int controller, float value) {
    if ((unsigned)controller >= (unsigned)kMappedControllerEnd) return;
    int index = controllerValueIndex[controller];
    if (index < 0) return;
    setCurrentValue(index, value);
}

void onMidiMessage(MidiPort*, uint32_t message, uintptr_t, uintptr_t param1, uintptr_t) {
    if (message != MIM_DATA) return;
    // No status test: every short message counts, its first data byte naming
    // the controller and its second the value.
    unsigned controller = (unsigned)(param1 >> 8) & 0xFF;
    unsigned raw = (unsigned)(param1 >> 16) & 0xFF;
    if (controller >= kControllerCount) return;
    float value = (float)raw * 0.0078125f;  // 1/128: 0 to 127 give 0.0 to 0.9921875
    midiInput.controllerTouched[controller].store(true, std::memory_order_relaxed);
    midiInput.controllerValues[controller].store(value, std::memory_order_relaxed);
    applyController((int)controller, value);
}
