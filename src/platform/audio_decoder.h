// Whole-file mp3 decoding for the music layer.
//
// decodeMusicFile reads an mp3 file at once into memory as interleaved 16-bit
// stereo PCM at 44100 Hz (mono files are doubled to both channels, other rates
// are resampled by the decoder). The decoder runs in gapless mode, so the
// sample count is exact: the encoder's delay and padding are cut. Keeping the
// whole piece in memory (about 30 MB for three minutes) makes every seek
// sample-exact and leaves nothing for the audio thread to wait on.
// Any thread (no shared state). Failure returns -1 with one line in `error`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum : int {
    kMusicRate = 44100,    // sample frames per second of the decoded stream
    kMusicChannels = 2,
    kMusicFrameBytes = 4,  // one frame: two 16-bit samples
};

struct DecodedMusic {
    std::vector<int16_t> samples;  // interleaved left, right
    int64_t frames;                // samples.size() / kMusicChannels
};

// 0 on success. A missing file, an unreadable one, or one without a single
// decodable frame gives -1 and a one-line message naming the path.
int decodeMusicFile(const char* path, DecodedMusic* out, char* error, size_t errorSize);
