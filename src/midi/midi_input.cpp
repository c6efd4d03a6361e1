#include "midi/midi_input.h"
