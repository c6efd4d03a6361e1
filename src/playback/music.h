// The music: "music.mp3" through the music layer, and the program's clock.
//
// startMusic runs the start-up order (initialise the output, open the stream,
// seek to 0, play with restart, start); the caller then reads the length with
// musicLengthSeconds. A missing or undecodable file, and the fall-back to the
// silent output where there is no sound device, are each reported in one line
// on standard error (see platform/audio_stream.h). musicTime is the
// position being heard, in seconds. seekMusic sets the position (a negative
// target seeks to 0); togglePlayback pauses or resumes and flips
// playbackClock.playing. No call reports failure: with no stream the clock
// reads 0 and the length is 0. Main thread.
#pragma once

void startMusic(const char* path);
double musicTime();
double musicLengthSeconds();
void seekMusic(double seconds);
// The clock and the music at `seconds` at once: key B, the timeline window's
// buttons and slider, the Track Window's ruler.
void jumpToTime(double seconds);
void togglePlayback();
