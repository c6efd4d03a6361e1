#include <cstdlib>

#include "midi/midi_input.h"
#include "platform/clipboard.h"

void openMidiInputs() {
    for (int c = 0; c < kControllerCount; ++c) {
        midiInput.controllerValues[c].store(0.0f, std::memory_order_relaxed);
        midiInput.controllerTouched[c].store(false, std::memory_order_relaxed);
    }
    // At most 32 sources connected at a time, the first ones at start.
    midiInput.ports = openMidiPorts(onMidiMessage, 0, kMidiDeviceCapacity);
    midiInput.deviceCount = midiSourcesAtOpen(midiInput.ports);
    atexit(closeMidiInputs);
}

void closeMidiInputs() {
    // Closing joins the services' threads: no callback runs after this, and
    // their writes to the tables are visible here.
    closeMidiPorts(midiInput.ports);
    midiInput.ports = nullptr;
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
