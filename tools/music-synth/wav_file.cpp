/*
 * Encodes float stereo samples as 16-bit little-endian PCM behind a 44-byte RIFF WAVE header. It
 * does this either all at once through writeWav, or in stretches through a WavWriter. On the
 * streaming path the header for a declared frame count is written first, and appendWav counts
 * frames down in framesLeft. closeWav succeeds only when that count reaches exactly zero; -1 in
 * framesLeft marks a writer that has already failed.
 */
#include "wav_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void putLe(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    // Least significant byte first, as RIFF requires.
    for (int b = 0; b < bytes; ++b) out.push_back((unsigned char)(value >> (8 * b)));
}

int16_t toPcm(float v)
{
    // Scales to the int16 range and clamps, so 1.2 gives 39320 and is held at 32767.
    long s = std::lround((double)v * 32767.0);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    return (int16_t)s;
}

void putHeader(std::vector<unsigned char>& out, long frames, int sampleRate)
{
    // Four bytes a frame: two channels of two bytes each.
    uint32_t dataBytes = (uint32_t)(frames * 4);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after these 8 bytes: 36 header bytes plus the data.
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 2, 2);  // channels
    putLe(out, (uint32_t)sampleRate, 4);
    putLe(out, (uint32_t)sampleRate * 4, 4);
    putLe(out, 4, 2);   // block align
    putLe(out, 16, 2);  // bits
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
}

}  // namespace

int writeWav(const char* path, const float* left, const float* right, long frames, int sampleRate)
{
    std::vector<unsigned char> out;
    out.reserve(44 + (size_t)frames * 4);
    putHeader(out, frames, sampleRate);
    for (long i = 0; i < frames; ++i) {
        // The cast to uint16_t keeps the two's-complement bits for putLe.
        putLe(out, (uint16_t)toPcm(left[i]), 2);
        putLe(out, (uint16_t)toPcm(right[i]), 2);
    }
    // The file is opened only after the whole image has been built in memory.
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "music-synth: cannot create %s\n", path);
        return -1;
    }
    size_t written = std::fwrite(out.data(), 1, out.size(), file);
    // fclose can fail while flushing buffered data, so its result counts as a write failure too.
    int closed = std::fclose(file);
    if (written != out.size() || closed != 0) {
        std::fprintf(stderr, "music-synth: could not write %s whole\n", path);
        return -1;
    }
    return 0;
}

struct WavWriter {
    FILE* file;
    std::string path;
    long framesLeft;
};

WavWriter* openWav(const char* path, long frames, int sampleRate)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "music-synth: cannot create %s\n", path);
        return nullptr;
    }
    std::vector<unsigned char> header;
    putHeader(header, frames, sampleRate);
    WavWriter* wav = new WavWriter{file, path, frames};
    // A failed header write is recorded as framesLeft -1, so later appends and the close report
    // failure.
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) wav->framesLeft = -1;
    return wav;
}

int appendWav(WavWriter* wav, const float* left, const float* right, long frames)
{
    // Refuses more frames than were declared and marks the writer failed. A writer already at -1
    // fails here for any non-negative count.
    if (wav->framesLeft < frames) {
        wav->framesLeft = -1;
        return -1;
    }
    std::vector<unsigned char> out;
    out.reserve((size_t)frames * 4);
    for (long i = 0; i < frames; ++i) {
        putLe(out, (uint16_t)toPcm(left[i]), 2);
        putLe(out, (uint16_t)toPcm(right[i]), 2);
    }
    if (std::fwrite(out.data(), 1, out.size(), wav->file) != out.size()) {
        wav->framesLeft = -1;
        return -1;
    }
    wav->framesLeft -= frames;
    return 0;
}

int closeWav(WavWriter* wav)
{
    // Whole only if exactly the declared number of frames arrived.
    const bool whole = wav->framesLeft == 0;
    const bool closed = std::fclose(wav->file) == 0;
    if (!whole || !closed) std::fprintf(stderr, "music-synth: could not write %s whole\n", wav->path.c_str());
    delete wav;
    return whole && closed ? 0 : -1;
}
