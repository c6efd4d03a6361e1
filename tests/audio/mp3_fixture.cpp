/*
 * Builds the mp3 fixtures the audio tests use. It generates 16-bit samples (a tone pair, or a
 * decaying thump on each beat), wraps them in a WAV header, and has the lame command-line encoder
 * produce a CBR 192 mp3 in the fixture folder. Files are named by their parameters and reused when
 * present, so each set of parameters is encoded once. Each file is written under a per-process
 * name and then renamed into place. decodeFromStart reads a file back through the decoder in
 * 4096-frame chunks to give the tests their reference.
 */
#include "mp3_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/error_text.h"
#include "platform/audio_decoder.h"

namespace {

void putLe(std::string* out, uint32_t value, int bytes) {
    // Writes the low byte first: 16 in 2 bytes becomes 0x10, 0x00.
    for (int i = 0; i < bytes; ++i) out->push_back(char((value >> (8 * i)) & 0xff));
}

int16_t toneSample(int64_t frame, int rate, double hz, double amplitude) {
    double t = double(frame) / double(rate);
    double value = amplitude * std::sin(2.0 * M_PI * hz * t);
    // Amplitudes up to 8000 (or 20000 for the pulse) stay inside int16_t.
    return int16_t(std::lround(value));
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The write counts as done only if fclose also succeeds, since buffered bytes may fail only
    // when the file is closed.
    return fclose(file) == 0 && written;
}

// Made under a name of this process, then renamed: parallel test processes
// never see a half-written file.
std::string unique(const std::string& path) { return path + ".part" + std::to_string(getpid()); }

}  // namespace

std::string fixtureDir() {
    std::string dir = AUDIO_FIXTURE_DIR;
    // The mkdir result is ignored, so a folder that already exists is accepted.
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string fixtureFile(const char* name, const std::string& bytes) {
    std::string path = fixtureDir() + "/" + name;
    std::string part = unique(path);
    if (!writeFile(part, bytes) || rename(part.c_str(), path.c_str()) != 0) return "";
    return path;
}

namespace {

// A 16-bit PCM WAV file's bytes.
std::string wavBytes(int rate, int channels, const std::vector<int16_t>& samples) {
    // blockAlign is the bytes per frame. The byte rate is rate × blockAlign, so 44100 Hz stereo
    // gives 176400.
    int blockAlign = 2 * channels;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string wav = "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data header (8), which total 36, plus the samples.
    putLe(&wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    putLe(&wav, 16, 4);
    // The fields are format 1 (PCM), then channels, rates and alignment, then 16 bits per sample.
    putLe(&wav, 1, 2);
    putLe(&wav, uint32_t(channels), 2);
    putLe(&wav, uint32_t(rate), 4);
    putLe(&wav, uint32_t(rate * blockAlign), 4);
    putLe(&wav, uint32_t(blockAlign), 2);
    putLe(&wav, 16, 2);
    wav += "data";
    putLe(&wav, dataBytes, 4);
    // The uint16_t cast keeps a negative sample's two's-complement bits.
    for (int16_t sample : samples) putLe(&wav, uint16_t(sample), 2);
    return wav;
}

// Encodes the WAV's bytes once into `mp3` (kept for the next run); "" on failure.
std::string encodedMp3(const std::string& mp3, const std::string& wav) {
    struct stat info;
    // Any existing file at this path is returned as is, without checking its content.
    if (stat(mp3.c_str(), &info) == 0) return mp3;
    std::string wavPath = unique(mp3 + ".wav");
    std::string mp3Part = unique(mp3);
    if (!writeFile(wavPath, wav)) return "";
    // Both paths are single-quoted for the shell.
    std::string command = "lame --quiet --preset cbr 192 '" + wavPath + "' '" + mp3Part + "'";
    int status = system(command.c_str());
    // The WAV is removed whether or not lame succeeded.
    unlink(wavPath.c_str());
    if (status != 0 || rename(mp3Part.c_str(), mp3.c_str()) != 0) {
        unlink(mp3Part.c_str());
        return "";
    }
    return mp3;
}

}  // namespace

std::string toneMp3(const ToneFile& tone) {
    // An example name is tone-44100-2-132305.mp3.
    std::string mp3 = fixtureDir() + "/tone-" + std::to_string(tone.rate) + "-" + std::to_string(tone.channels) +
                      "-" + std::to_string(tone.frames) + ".mp3";
    std::vector<int16_t> samples;
    samples.reserve(size_t(tone.frames * tone.channels));
    for (int64_t i = 0; i < tone.frames; ++i) {
        samples.push_back(toneSample(i, tone.rate, 441.0, 8000.0));
        // A mono file gets only the 441 Hz tone.
        if (tone.channels == 2) samples.push_back(toneSample(i, tone.rate, 882.0, 4000.0));
    }
    return encodedMp3(mp3, wavBytes(tone.rate, tone.channels, samples));
}

std::string pulseMp3(int bpm, int seconds) {
    const int rate = 44100;
    std::string mp3 = fixtureDir() + "/pulse-" + std::to_string(bpm) + "-" + std::to_string(seconds) + ".mp3";
    std::vector<int16_t> samples(size_t(rate) * seconds, 0);
    // Beat length in samples: 120 bpm gives 22050.
    const int64_t beat = int64_t(rate) * 60 / bpm;
    for (int64_t start = 0; start < int64_t(samples.size()); start += beat) {
        // Each thump lasts 0.1 s (4410 samples) at 80 Hz. exp(-40t) brings it down to about 2% by
        // its end. The last thump is cut at the file's end.
        for (int64_t i = 0; i < rate / 10 && start + i < int64_t(samples.size()); ++i) {
            double t = double(i) / rate;
            samples[size_t(start + i)] = int16_t(std::lround(20000.0 * std::sin(2.0 * M_PI * 80.0 * t) * std::exp(-t * 40.0)));
        }
    }
    return encodedMp3(mp3, wavBytes(rate, 1, samples));
}

std::vector<int16_t> decodeFromStart(const std::string& path) {
    ErrorText error = "";
    MusicDecoder* decoder = nullptr;
    std::vector<int16_t> samples;
    if (openMusicDecoder(path.c_str(), &decoder, error, sizeof error) != 0) return samples;
    const int64_t chunk = 4096;
    // The decoder's output is always kMusicChannels interleaved, so mono files come back as
    // stereo. A file that fails to open returns an empty vector.
    samples.resize(size_t(musicDecoderFrames(decoder)) * kMusicChannels);
    for (int64_t frame = 0; frame < musicDecoderFrames(decoder); frame += chunk) {
        readMusicFrames(decoder, frame, samples.data() + frame * kMusicChannels, chunk);
    }
    closeMusicDecoder(decoder);
    return samples;
}
