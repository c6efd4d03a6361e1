// MIDI input ports: the program's own MIDI input on each MIDI service of the
// machine, and the sources connected to it, behind a narrow callback-style
// interface, so that the MIDI subsystem never sees ALSA or JACK.
//
// openMidiPorts makes the program's own input on each service that is there:
// an ALSA sequencer client "particle-demo" with a writable port named
// "particle-demo", and, only where a JACK server already runs, a JACK client
// "particle-demo" with a MIDI input port "input" (a server is never started).
// Any source can be connected to either, by the user or by a patchbay. Then
// it connects the sources present at the call: the ALSA sequencer's readable
// MIDI ports, then the JACK server's MIDI output ports, the first
// `sourceLimit` of them. While the ports are open, a source that appears
// later (a controller plugged in, a program started) is connected as it
// appears, as long as fewer than `sourceLimit` sources are connected then; a
// connection the user removes is not made again.
//
// Every short message that reaches an input goes to `callback` with the
// message code kMidiMessageData and param1 packed as status byte lowest, then
// the first data byte, then the second (0 where a message is shorter);
// system-exclusive, clock, time-code and active-sensing messages are not
// passed on. The callback's `device` is the input the message came through.
// It runs on the JACK server's process thread and on the ALSA input's reading
// thread, concurrently, from openMidiPorts until closeMidiPorts returns.
//
// Callers: the MIDI subsystem, at process start and at exit (one thread).
// Nothing here prints, throws or fails loudly: a machine without a MIDI
// service (no /dev/snd/seq, no JACK server) simply has no input and no source.
#pragma once
#include <cstdint>

struct MidiPort;   // the program's own input on one service
struct MidiPorts;  // all of them

enum : uint32_t { kMidiMessageData = 963 };

typedef void (*MidiPortCallback)(MidiPort* device, uint32_t message, uintptr_t instance,
                                 uintptr_t param1, uintptr_t param2);

// Opens the inputs and connects the sources present; null when no service is there.
MidiPorts* openMidiPorts(MidiPortCallback callback, uintptr_t instance, unsigned sourceLimit);
// How many sources openMidiPorts connected before it returned (0 for null).
unsigned midiSourcesAtOpen(const MidiPorts* ports);
// Closes the inputs; no callback runs after this returns. Null is ignored.
void closeMidiPorts(MidiPorts* ports);
