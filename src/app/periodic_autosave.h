// The editor's autosave while editing: a crash or a kill loses at most the
// last few seconds of work.
//
// autosaveWhenDue runs once per pass of the main loop (it does nothing
// outside editor mode) and hands the steady clock to autosaveAt. When
// the keyframe list differs from what the autosave last received (or, before
// any write, from what start-up loaded), it writes the list with
// writeAutosave (autosave.h: crash-safe, the run's first backup kept), at
// most once every kAutosaveSpacing seconds: so an edit reaches the disk
// within that time of being made, and nothing is written while nothing
// changes. A write that fails is said once on standard error (again only
// when the reason changes) and tried again after the same spacing; the exit
// autosave is unchanged.
//
// `now` is seconds on a steady clock; the first call takes the list as the
// start. Main thread, after start-up loaded the list.
#pragma once

constexpr double kAutosaveSpacing = 5.0;

void autosaveWhenDue();
void autosaveAt(double now);
// Forgets the run's state (for tests).
void resetPeriodicAutosave();
