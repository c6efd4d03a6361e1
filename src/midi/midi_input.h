// MidiInput: hardware MIDI controllers edit the selected keyframe live.
//
// At process start, before main, openMidiInputs opens every MIDI input device
// (at most 32) and registers closeMidiInputs to run at exit. Every short
// message that arrives is taken as a controller message, whatever its status
// byte: its first data byte is the controller number, its second the value.
// onMidiMessage records the value (raw / 128) in the controller table and
// applyController hands it to the current keyframe through setCurrentValue
// for the 18 mapped controllers. At exit closeMidiInputs closes the devices
// and puts a one-line summary of the touched controllers on the clipboard.
//
// Threads: onMidiMessage runs on a thread of the MIDI service (one per
// device), from process start until the devices are closed; it does constant
// work and takes no lock. The keyframe write is parked by setCurrentValue for
// the main thread, so it lands in the keyframe current at the next frame, or
// nowhere while the list is empty. The tables are relaxed atomics because two
// devices may write the same slot; only closeMidiInputs reads them, after every
// device is closed. openMidiInputs and closeMidiInputs run on the main thread.
// Nothing is reported: failing devices produce no messages, and a summary that
// cannot reach the clipboard leaves it as it was.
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
    uint32_t deviceCount;                                  // devices opened, 0 to 32
    MidiPort* deviceHandles[kMidiDeviceCapacity];          // null where a device did not open
    char controllerSummary[kControllerSummarySize];         // the exit summary
};
// System-exclusive input is never passed on by the platform's ports, so no
// long-message buffers are queued.

extern MidiInput midiInput;

// Opens every input device and registers closeMidiInputs with atexit.
void openMidiInputs();
// The input callback of every device; handles MIM_DATA only, param2 unused.
void onMidiMessage(MidiPort* device, uint32_t message, uintptr_t instance, uintptr_t param1,
                   uintptr_t param2);
// Writes `value` into the current keyframe when `controller` is mapped.
void applyController(int controller, float value);
// Closes the devices, then puts the summary on the clipboard unless it is empty.
void closeMidiInputs();

// The summary text: "%d:%.2f(%d) " for each touched controller in ascending
// order (number, value, raw 7-bit value). Writes at most `size` bytes with the
// terminator; returns the length, or -1 when `size` is too small (the text is
// then cut after the last whole entry that fits).
int buildControllerSummary(const float values[kControllerCount], const bool touched[kControllerCount],
                           char* out, size_t size);
