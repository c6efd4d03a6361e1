// Opens the MIDI inputs before main, after the keyframe list, the shader table
// and the texture table exist, so that at exit (atexit runs in reverse) the
// inputs close first and no callback writes into a list already freed.
// The program links this file by the symbol below; tests that drive the MIDI
// code directly do not, so they open no device and touch no clipboard.
#include "common/process_order.h"
#include "midi/midi_input.h"

int midiInputsAtProcessStart = 0;

namespace {
struct OpenMidiInputsAtStart {
    OpenMidiInputsAtStart() { openMidiInputs(); }
};
OpenMidiInputsAtStart openAtStart PROCESS_START(kOrderMidiInputs);
}  // namespace
