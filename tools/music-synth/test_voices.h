// Voices the demo's piece never plays, for the tempo detection's test pieces:
// other ways of making a drum or a note, with other attacks, so that the
// detection is measured on sounds it was not tuned on. Same rules as
// instruments.h: each call renders one hit or note into the buses from its
// start on, times in seconds, levels linear, deterministic.
#pragma once
#include <cstdint>

#include "instruments.h"

// The plainest kick: a 60 Hz sine at full level at once, dying away over half a second.
void playSineKick(Bus& bus, double start, double level);
// A drum machine's long sine kick: the pitch glides from 120 Hz to 48 Hz over
// 60 ms, a 3 ms rise and no click, and a body that rings for most of a second.
void playBoomKick(Bus& bus, double start, double level);
// A woodblock: two inharmonic resonances struck at once, gone in 40 ms.
void playWoodblock(Bus& bus, double start, double level);
// A shaker: high noise that swells for 12 ms before it decays: a soft attack.
void playShaker(Bus& bus, double start, double level, uint32_t seed);
// A snare: a 185 Hz drum tone under a burst of noise.
void playSnare(Bus& bus, double start, double level, uint32_t seed);
// A two-operator FM pluck: full level at once, its brightness dying away.
void playFmPluck(Bus& bus, double start, int note, double level, double pan);
// A bowed string: a saw that swells over 70 ms, with a slow vibrato.
void playBowed(Bus& bus, double start, double length, int note, double level, double pan);
