// Streaming mp3 decoding for the music layer.
//
// openMusicDecoder reads the mp3 file whole into memory (a few MB: the
// compressed file, never the decoded piece, which would be ten times that)
// and scans it once for its exact length. readMusicFrames then decodes just
// the frames asked for, as interleaved 16-bit stereo PCM at 44100 Hz (mono
// files are doubled to both channels, other rates are resampled by the
// decoder). The decoder runs in gapless mode, so lengths are exact (the
// encoder's delay and padding are cut) and a read from any frame returns
// the same samples a decode from the start would: seeks are sample-exact.
// Reading from memory means no call ever waits on the disk, so the audio
// thread can decode each period itself.
//
// A decoder is used by one thread at a time (the music layer's lock sees to
// that); the functions share no other state. Failures return -1 with one
// line in `error` naming the path.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    kMusicRate = 44100,    // sample frames per second of the decoded stream
    kMusicChannels = 2,
    kMusicFrameBytes = 4,  // one frame: two 16-bit samples
};

struct MusicDecoder;  // opaque

// 0 and a decoder in `*out` on success. A missing file, an unreadable one, or
// one without a single decodable frame gives -1, `*out` null.
int openMusicDecoder(const char* path, MusicDecoder** out, char* error, size_t errorSize);
// The same, reading the file as it decodes rather than holding it in memory
// (an hour of mp3 is some 90 MB): for the workers that read a piece once from
// start to end, which may wait on the disk.
int openMusicFileDecoder(const char* path, MusicDecoder** out, char* error, size_t errorSize);
// Frames in the piece.
int64_t musicDecoderFrames(const MusicDecoder* decoder);
// Writes up to `frames` frames from frame `first` on into `out` and returns
// how many: fewer only at the end of the piece (0 from the end on). A stretch
// the decoder cannot decode (a damaged file) reads as silence, so the piece
// keeps its length. Reading on from where the last read ended never seeks.
int64_t readMusicFrames(MusicDecoder* decoder, int64_t first, int16_t* out, int64_t frames);
// Safe with null.
void closeMusicDecoder(MusicDecoder* decoder);
