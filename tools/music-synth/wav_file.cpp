#include "wav_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void putLe(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b) out.push_back((unsigned char)(value >> (8 * b)));
}

int16_t toPcm(float v)
{
    long s = std::lround((double)v * 32767.0);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    return (int16_t)s;
}

}  // namespace

int writeWav(const char* path, const float* left, const float* right, long frames, int sampleRate)
{
    uint32_t dataBytes = (uint32_t)(frames * 4);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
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
    for (long i = 0; i < frames; ++i) {
        putLe(out, (uint16_t)toPcm(left[i]), 2);
        putLe(out, (uint16_t)toPcm(right[i]), 2);
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "music-synth: cannot create %s\n", path);
        return -1;
    }
    size_t written = std::fwrite(out.data(), 1, out.size(), file);
    int closed = std::fclose(file);
    if (written != out.size() || closed != 0) {
        std::fprintf(stderr, "music-synth: could not write %s whole\n", path);
        return -1;
    }
    return 0;
}
