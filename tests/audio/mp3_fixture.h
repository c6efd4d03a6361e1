// Real mp3 files for the music layer's tests: a WAV of known length and
// content, encoded with lame, made once and kept in the build tree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ToneFile {
    int rate;       // sample rate of the source WAV
    int channels;   // 1 or 2
    int64_t frames; // exact length of the source
};

// The left channel holds a 441 Hz tone at amplitude 8000; the right (stereo)
// is a 882 Hz tone at amplitude 4000. Returns the mp3's path, or "" when
// lame fails (the test then fails with that message).
std::string toneMp3(const ToneFile& tone);
// A mono pulse of `bpm` for `seconds`: a short low thump on every beat from
// 0 s on, silence between. The mp3's path, or "" when lame fails.
std::string pulseMp3(int bpm, int seconds);
// A file with the given bytes, in the fixture folder.
std::string fixtureFile(const char* name, const std::string& bytes);
std::string fixtureDir();

// The whole piece decoded in one pass from the start, interleaved stereo;
// empty when the file does not open.
std::vector<int16_t> decodeFromStart(const std::string& path);
