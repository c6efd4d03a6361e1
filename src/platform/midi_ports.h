// MIDI input ports: the machine's MIDI inputs behind a narrow, callback-style
// interface, so that the MIDI subsystem never sees RtMidi, ALSA or JACK.
//
// The devices are the ALSA sequencer's readable ports, followed, only where a
// JACK server is already running, by the JACK server's MIDI output ports
// (a server is never started). Device numbers are positions in that list at
// the moment of the call. An open device hands every short message to its
// callback with the message code kMidiMessageData and param1 packed as status
// byte lowest, then the first data byte, then the second (0 where a message
// is shorter); system-exclusive, clock, time-code and active-sensing messages
// are not passed on. The callback runs on a thread of the MIDI service (one
// per open device), from openMidiInputDevice until closeMidiInputDevice.
//
// Callers: the MIDI subsystem, at process start and at exit. Nothing here
// prints, throws or fails loudly: a machine without a MIDI service simply has
// no devices, and a device that cannot be opened yields null.
#pragma once
#include <cstdint>

struct MidiPort;  // one open input device

enum : uint32_t { kMidiMessageData = 963 };

typedef void (*MidiPortCallback)(MidiPort* device, uint32_t message, uintptr_t instance,
                                 uintptr_t param1, uintptr_t param2);

// Number of MIDI input devices present now.
unsigned midiInputDeviceCount();
// Opens device `index` and starts its input; null when it cannot be opened.
MidiPort* openMidiInputDevice(unsigned index, MidiPortCallback callback, uintptr_t instance);
// Stops input and closes the device; no callback for it runs after this returns.
void closeMidiInputDevice(MidiPort* device);
