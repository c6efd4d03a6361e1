// What the two MIDI services' inputs (midi_alsa.cpp, midi_jack.cpp) share
// with midi_ports.cpp, which opens and closes them: the callback record, the
// budget of sources connected at a time, and the splitting of an event's
// bytes into the short messages passed on. Not for use outside platform/.
#pragma once
#include <atomic>
#include <cstddef>

#include "platform/midi_ports.h"

struct MidiPort {
    MidiPortCallback callback;
    uintptr_t instance;
};

enum MidiService { kMidiAlsa = 0, kMidiJack = 1, kMidiServiceCount = 2 };

// How many sources each service's input has connected now; each service
// keeps its own entry current and reads the other's. Automatic connections
// stop while the sum reaches `limit`.
struct MidiSourceBudget {
    unsigned limit;
    std::atomic<unsigned> connected[kMidiServiceCount];
};

// Whether `service`, with `ownNow` sources connected, may connect one more.
bool midiBudgetAllows(const MidiSourceBudget& budget, MidiService service, unsigned ownNow);

// Hands each short message in `bytes` (one event of the service) to the
// port's callback, packed; stops at system exclusive or a byte out of place.
void passShortMessages(MidiPort* port, const unsigned char* bytes, size_t count);

extern const char kMidiClientName[];  // "particle-demo"

struct AlsaMidiInput;
// Null where there is no sequencer (nothing printed: the caller silenced alsa-lib).
AlsaMidiInput* openAlsaMidiInput(MidiPortCallback callback, uintptr_t instance, MidiSourceBudget* budget);
void closeAlsaMidiInput(AlsaMidiInput* input);

struct JackMidiInput;
// Null where no JACK server runs (none is started; libjack silenced by the caller).
JackMidiInput* openJackMidiInput(MidiPortCallback callback, uintptr_t instance, MidiSourceBudget* budget);
void closeJackMidiInput(JackMidiInput* input);
