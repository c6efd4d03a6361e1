// Tap tempo: beats a minute from taps on a button, as a player counts in.
//
// tapTempo records a tap at `seconds` (any steady clock) and returns the
// tempo of the last 4 to 8 taps (their mean interval), or 0 while fewer than
// four are in. A pause of more than kTapPause seconds starts the count again.
// Pure; the caller keeps the record.
#pragma once

constexpr int kMostTaps = 8;
constexpr int kFewestTaps = 4;
constexpr double kTapPause = 2.0;

struct TapTempo {
    double taps[kMostTaps];
    int count = 0;
};

double tapTempo(TapTempo* tap, double seconds);
