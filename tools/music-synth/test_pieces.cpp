#include "test_pieces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "arrangement.h"
#include "effects.h"
#include "instruments.h"
#include "wav_file.h"

// Offsets are no multiple of the beat and less than one, so that beat 0 is
// also the first beat at or after 0 s of the piece's grid.
const TestPiece kTestPieces[] = {
    {"steady_87", 87.0, 87.0, 0.31, 40.0, false},
    {"steady_128", 128.0, 128.0, 0.213, 40.0, false},
    {"steady_174", 174.0, 174.0, 0.123, 40.0, false},
    {"ramp_100_140", 100.0, 140.0, 0.17, 60.0, false},
    {"shipped", kTempoBpm, kTempoBpm, 0.0, kBarCount * kBarSeconds, true},
};
const int kTestPieceCount = sizeof(kTestPieces) / sizeof(kTestPieces[0]);

const TestPiece* findTestPiece(const char* name) {
    for (int i = 0; i < kTestPieceCount; ++i) {
        if (std::strcmp(kTestPieces[i].name, name) == 0) return &kTestPieces[i];
    }
    return nullptr;
}

namespace {

// Beats elapsed from 0 s to `t`: the integral of a tempo linear in time.
double beatsAt(const TestPiece& piece, double t) {
    const double slope = (piece.endBpm - piece.startBpm) / piece.seconds;  // BPM per second
    return (piece.startBpm * t + 0.5 * slope * t * t) / 60.0;
}

// The time at which `beats` beats have elapsed: the root of that quadratic.
double timeOfBeats(const TestPiece& piece, double beats) {
    const double a = 0.5 * (piece.endBpm - piece.startBpm) / piece.seconds / 60.0;
    const double b = piece.startBpm / 60.0;
    if (a == 0.0) return beats / b;
    // The cancellation-free form of (-b + sqrt(b² + 4ac)) / 2a.
    return 2.0 * beats / (b + std::sqrt(b * b + 4.0 * a * beats));
}

double beatTime(const TestPiece& piece, int beat) {
    return timeOfBeats(piece, beatsAt(piece, piece.firstBeat) + beat);
}

struct Chord {
    int bass;
    int notes[3];
};
// D minor: i - VI - III - VII, a bar each.
const Chord kChords[4] = {{38, {62, 65, 69}}, {34, {62, 65, 70}}, {41, {60, 65, 69}}, {36, {60, 64, 67}}};

void playBeat(Bus& bus, const TestPiece& piece, int beat) {
    const double at = beatTime(piece, beat);
    const double next = beatTime(piece, beat + 1);
    const Chord& chord = kChords[(beat / 4) % 4];
    playKick(bus, at, 0.9);
    if (beat % 2 == 1) playClap(bus, at, 0.45, 0xC1A9u + beat);
    playHat(bus, (at + next) / 2.0, 0.22, false, beat % 2 ? 0.3 : -0.3, 0x4A7u + beat);
    playBass(bus, at, 0.8 * (next - at), chord.bass, 0.5, 0.5);
    if (beat % 4 == 0) {
        playPad(bus, at, beatTime(piece, beat + 4) - at, chord.notes, 3, 0.22, 1800.0);
    }
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// FNV-1a of the file's bytes: names an encoding after what it encodes, so a
// changed groove never meets an mp3 of the old one.
uint64_t hashOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t hash = 1469598103934665603ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        hash = (hash ^ (unsigned char)*it) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::vector<double> testPieceBeats(const TestPiece& piece) {
    std::vector<double> beats;
    for (int beat = 0;; ++beat) {
        const double t = beatTime(piece, beat);
        if (t >= piece.seconds) break;
        beats.push_back(t);
    }
    return beats;
}

double shareOfBeatsHit(const std::vector<double>& truth, const std::vector<double>& found, double within) {
    if (truth.empty()) return 0.0;
    size_t hit = 0;
    for (double beat : truth) {
        auto near = std::lower_bound(found.begin(), found.end(), beat - within);
        if (near != found.end() && *near <= beat + within) ++hit;
    }
    return (double)hit / (double)truth.size();
}

int writeTestPieceWav(const TestPiece& piece, const char* path) {
    const long frames = (long)std::lround(piece.seconds * kSampleRate);
    std::vector<float> left(frames), right(frames), reverb(frames), echo(frames), duck(frames, 1.0f);
    Bus bus{left.data(), right.data(), reverb.data(), echo.data(), duck.data(), frames};
    const int beats = (int)testPieceBeats(piece).size();
    for (int beat = 0; beat < beats; ++beat) playBeat(bus, piece, beat);
    applyReverb(reverb.data(), left.data(), right.data(), frames, 0.5);
    // A short fade against a click where the piece is cut.
    const long fade = kSampleRate / 20;
    for (long i = 0; i < fade && i < frames; ++i) {
        left[frames - 1 - i] *= (float)i / fade;
        right[frames - 1 - i] *= (float)i / fade;
    }
    if (normalisePeak(left.data(), right.data(), frames) != 0) {
        std::fprintf(stderr, "test piece %s came out silent\n", piece.name);
        return -1;
    }
    return writeWav(path, left.data(), right.data(), frames, kSampleRate);
}

std::string testPieceMp3(const TestPiece& piece, const std::string& folder,
                         const std::string& shippedMp3) {
    if (piece.shipped) return shippedMp3;
#ifndef LAME_COMMAND
    std::fprintf(stderr, "test piece %s: lame was not found when this was built\n", piece.name);
    return "";
#else
    mkdir(folder.c_str(), 0755);
    // Parts carry the process id: parallel tests never read half a file.
    const std::string part = folder + "/" + piece.name + ".part" + std::to_string(getpid());
    const std::string wav = part + ".wav";
    if (writeTestPieceWav(piece, wav.c_str()) != 0) return "";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)hashOfFile(wav));
    const std::string mp3 = folder + "/" + piece.name + "-" + hash + ".mp3";
    if (fileExists(mp3)) {
        unlink(wav.c_str());
        return mp3;
    }
    const std::string partMp3 = part + ".mp3";
    const std::string command = std::string(LAME_COMMAND) + " '" + wav + "' '" + partMp3 + "'";
    const int status = std::system(command.c_str());
    unlink(wav.c_str());
    if (status != 0 || std::rename(partMp3.c_str(), mp3.c_str()) != 0) {
        std::fprintf(stderr, "test piece %s: encoding \"%s\" failed\n", piece.name, mp3.c_str());
        unlink(partMp3.c_str());
        return "";
    }
    return mp3;
#endif
}
