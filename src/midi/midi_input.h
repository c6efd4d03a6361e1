// MidiInput: hardware MIDI controllers edit the selected keyframe live.
//
// At process start, before main, openMidiInputs opens the program's own MIDI
// input ("particle-demo" on the ALSA sequencer, and on JACK where a server
// already runs), connects every source present (at most 32), and registers
// closeMidiInputs to run at exit. Sources that appear later, and any the user
// connects to the program's input, are heard too (platform/midi_ports.h).
// Every short message that arrives is taken as a controller message,
// whatever its status byte: its first data byte is the controller number,
// its second the value. onMidiMessage records the value (raw / 128) in the
// controller table and applyController hands it to the current keyframe
// through setCurrentValue for the 18 mapped controllers. At exit
// closeMidiInputs closes the inputs and puts a one-line summary of the
// touched controllers on the clipboard.
//
// Threads: onMidiMessage runs on the MIDI services' threads (the JACK
// server's process thread and the ALSA input's reading thread, at the same
// time), from process start until the inputs are closed; it does constant
// work and takes no lock. The keyframe write is parked by setCurrentValue for
// the main thread, so it lands in the keyframe current at the next frame, or
// nowhere while the list is empty. The tables are relaxed atomics because two
// threads may write the same slot; only closeMidiInputs reads them, after the
// inputs are closed. openMidiInputs and closeMidiInputs run on the main thread.
// Nothing is reported: a machine without a MIDI service has no input, and a
// summary that cannot reach the clipboard leaves it as it was.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/midi_ports.h"

enum {
    kMidiDeviceCapacity = 32,
    kControllerCount = 128,
    // "%d:%.2f(%d) " for all 128 controllers at raw values of 100 or more
    // takes 1,682 characters; the buffer holds every entry with room to spare.
    kControllerSummarySize = 2048,
};

// The message code of a short message (the only code handled).
enum : uint32_t { MIM_DATA = kMidiMessageData };

struct MidiInput {
    std::atomic<float> controllerValues[kControllerCount];  // last value per controller, raw / 128
    std::atomic<bool> controllerTouched[kControllerCount];  // any message seen; never cleared
    uint32_t deviceCount;                                  // sources connected at start, 0 to 32
    MidiPorts* ports;                                      // the program's own inputs; null without any
    char controllerSummary[kControllerSummarySize];         // the exit summary
};
// System-exclusive input is never passed on by the platform's ports, so no
// long-message buffers are queued.

extern MidiInput midiInput;

// Opens the inputs, connects the sources present and registers closeMidiInputs with atexit.
void openMidiInputs();
// The callback of the program's inputs; handles MIM_DATA only, param2 unused.
void onMidiMessage(MidiPort* device, uint32_t message, uintptr_t instance, uintptr_t param1,
                   uintptr_t param2);
// Writes `value` into the current keyframe when `controller` is mapped.
void applyController(int controller, float value);
// Closes the inputs, then puts the summary on the clipboard unless it is empty.
void closeMidiInputs();

// The summary text: "%d:%.2f(%d) " for each touched controller in ascending
// order (number, value, raw 7-bit value). Writes at most `size` bytes with the
// terminator; returns the length, or -1 when `size` is too small (the text is
// then cut after the last whole entry that fits).
int buildControllerSummary(const float values[kControllerCount], const bool touched[kControllerCount],
                           char* out, size_t size);
