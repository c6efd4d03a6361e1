#include <cstdlib>

#include "midi/midi_input.h"
#include "platform/clipboard.h"

void openMidiInputs() {
    for (int c = 0; c < kControllerCount; ++c) {
        midiInput.controllerValues[c].store(0.0f, std::memory_order_relaxed);
        midiInput.controllerTouched[c].store(false, std::memory_order_relaxed);
    }
    unsigned count = midiInputDeviceCount();
    midiInput.deviceCount = count < (unsigned)kMidiDeviceCapacity ? count : (unsigned)kMidiDeviceCapacity;
    // A device that does not open stays null and simply sends nothing.
    for (uint32_t d = 0; d < midiInput.deviceCount; ++d)
        midiInput.deviceHandles[d] = openMidiInputDevice(d, onMidiMessage, 0);
    atexit(closeMidiInputs);
}

void closeMidiInputs() {
    // Closing joins each device's thread: no callback runs after this loop,
    // and its writes to the tables are visible here.
    for (uint32_t d = 0; d < midiInput.deviceCount; ++d) {
        closeMidiInputDevice(midiInput.deviceHandles[d]);
        midiInput.deviceHandles[d] = nullptr;
    }
    midiInput.deviceCount = 0;

    float values[kControllerCount];
    bool touched[kControllerCount];
    for (int c = 0; c < kControllerCount; ++c) {
        values[c] = midiInput.controllerValues[c].load(std::memory_order_relaxed);
        touched[c] = midiInput.controllerTouched[c].load(std::memory_order_relaxed);
    }
    int length = buildControllerSummary(values, touched, midiInput.controllerSummary,
                                        sizeof midiInput.controllerSummary);
    if (length == 0) return;  // nothing moved: the clipboard keeps what it has
    putClipboardText(midiInput.controllerSummary, nullptr);
}
