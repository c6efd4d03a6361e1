// The capture's command line: "-capture FILE", "-fps N" (default 60),
// "-size WxH" (default 1920x1080), and the stretch of the piece to capture,
// "-from SECONDS" (default 0) and "-to SECONDS" (default: to where the player
// would quit), each a plain decimal number such as 96 or 96.5.
//
// For rendering a stretch in parts on many machines (scripts/capture-farm):
// "-frames FIRST-LAST" draws only those frames of the stretch (numbered from
// 0, each still at its time in the whole stretch); "-no-sound" writes the
// video without its sound track, a part to be joined; "-lossless-copy COPY"
// also writes the frames losslessly to COPY (FFV1 in Matroska, no sound);
// "-lossless" writes them losslessly alone instead of the MP4; "-sound-only"
// draws nothing and writes the stretch's sound track alone (AAC in an MP4),
// as long as its video; "-join LIST" draws nothing and copies the parts named
// in LIST (an ffmpeg concat list) one after another into FILE with the music
// encoded once over the whole length, or with the sound track made apart
// ("-join-sound SOUND", copied as it is); with "-lossless", lossless parts
// into a lossless FILE. "-frame-count" prints how many frames the capture
// would draw and exits.
//
// These are read before the modes are looked for: each option must be a
// whole argument, and the argument after it is its value whatever it holds,
// so a file named "my-loop.mp4" is only a name and switches nothing. The
// modes are then searched, as the player searches them, in what is left of
// the line; a capture draws the player's frames once through, so "-editor"
// or "-loop" there is refused. Without a "-capture" argument nothing is
// taken and the player reads its line exactly as before; "-fps", "-size",
// "-from" and "-to" alone mean nothing. "-to" must lie after "-from"; whether
// "-from" lies inside the music is known only once the music is read.
//
// Pure functions, any thread. -1 with a message for a bad line.
#pragma once
#include <cstddef>
#include <string>

struct CaptureOptions {
    std::string file;  // the MP4 to write
    int fps;           // frames per second, 1 to 240
    int width;         // even, 16 to 8192
    int height;        // even, 16 to 8192
    double fromSeconds = 0.0;  // the first frame's time in the piece
    double toSeconds = -1.0;   // frames stop before this time; negative: at the player's end
    int firstFrame = 0;        // "-frames": the part of the stretch drawn, first and last included;
    int lastFrame = -1;        //   -1: to the stretch's end
    bool lossless = false;     // "-lossless": FFV1 in Matroska (no sound, unless joining)
    bool withSound = true;     // false with "-no-sound"
    std::string losslessCopy = "";  // "-lossless-copy": the frames also go there, losslessly
    bool frameCountOnly = false;  // "-frame-count"
    bool soundOnly = false;       // "-sound-only"
    std::string joinList = "";  // "-join": the parts to join instead of drawing
    std::string joinSound = "";  // "-join-sound": their sound track, made apart
};

enum { kDefaultCaptureFps = 60, kDefaultCaptureWidth = 1920, kDefaultCaptureHeight = 1080 };

// 0 when the line asks for no capture (`options` untouched); 1 with the
// options filled in; -1 with the reason in `error`.
int readCaptureOptions(int argc, const char* const* argv, CaptureOptions* options, char* error, size_t errorSize);

#define kCaptureUsage                                                                                        \
    "usage: particle-demo -capture FILE.mp4 [-fps N] [-size WxH] [-from SECONDS] [-to SECONDS]\n"             \
    "       [-frames FIRST-LAST] [-no-sound] [-lossless-copy COPY.mkv] [-lossless] [-sound-only]\n"                  \
    "       [-join LIST [-join-sound SOUND.m4a]] [-frame-count]"
