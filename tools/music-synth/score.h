// The notes of the piece: which instruments play in which bar of the
// arrangement, the chords, the bass line, the arpeggio and the lead melody.
#pragma once
#include "instruments.h"

// The kick's sidechain gain curve, written before anything else is played.
void buildSidechain(float* duck, long frames);
// Every note of the piece into the buses.
void playScore(Bus& bus);
