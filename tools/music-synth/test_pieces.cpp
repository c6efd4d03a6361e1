#include "test_pieces.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arrangement.h"
#include "effects.h"
#include "instruments.h"
#include "test_pieces_source.h"
#include "test_voices.h"
#include "wav_file.h"

// First beats are no multiple of the beat; the hats' lies more than a beat
// in, so that the grid's first beat at or after 0 s is one nothing plays.
// The kicks are encoded at 48 kHz, as much music is: the decoder resamples
// it to 44.1 kHz on the way.
const TestPiece kTestPieces[] = {
    {"steady_87", 87.0, 87.0, 0.31, 40.0, kGrooveFull, 0, false},
    {"steady_128", 128.0, 128.0, 0.213, 40.0, kGrooveFull, 0, false},
    {"steady_174", 174.0, 174.0, 0.123, 40.0, kGrooveFull, 0, false},
    {"ramp_100_140", 100.0, 140.0, 0.17, 60.0, kGrooveFull, 0, false},
    {"kicks_96", 96.0, 96.0, 0.3, 38.0, kGrooveKicks, 48, false},
    {"pattern_96", 96.0, 96.0, 0.3, 30.0, kGrooveKickPattern, 0, false},
    {"kick_snare_113", 113.0, 113.0, 0.137, 30.0, kGrooveKickSnare, 0, false},
    {"hats_140", 140.0, 140.0, 0.777, 34.0, kGrooveHats, 0, false},
    {"syncopated_110", 110.0, 110.0, 0.052, 36.0, kGrooveSyncopated, 0, false},
    {"swing_100", 100.0, 100.0, 0.41, 35.0, kGrooveSwing, 0, false},
    {"plucks_123", 123.0, 123.0, 0.18, 30.0, kGroovePlucks, 0, false},
    {"bowed_90", 90.0, 90.0, 0.52, 40.0, kGrooveBowed, 0, false},
    {"rest_124", 124.0, 124.0, 0.09, 36.0, kGrooveRest, 0, false},
    {"shipped", kTempoBpm, kTempoBpm, 0.0, kBarCount * kBarSeconds, kGrooveFull, 0, true},
};
const int kTestPieceCount = sizeof(kTestPieces) / sizeof(kTestPieces[0]);

const TestPiece kHourPieces[] = {
    {"hour_steady_120", 120.0, 120.0, 0.25, 3600.0, kGrooveFull, 0, false},
    {"hour_ramp_100_140", 100.0, 140.0, 0.25, 3600.0, kGrooveFull, 0, false},
};
const int kHourPieceCount = sizeof(kHourPieces) / sizeof(kHourPieces[0]);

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

// The time of beat `beat` (fractions of a beat between), from beat 0 on.
double beatTime(const TestPiece& piece, double beat) {
    return timeOfBeats(piece, beatsAt(piece, piece.firstBeat) + beat);
}

struct Chord {
    int bass;
    int notes[3];
};
// D minor: i - VI - III - VII, a bar each.
const Chord kChords[4] = {{38, {62, 65, 69}}, {34, {62, 65, 70}}, {41, {60, 65, 69}}, {36, {60, 64, 67}}};

void playFullBeat(Bus& bus, const TestPiece& piece, int beat) {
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

// A chord's notes an octave or two up, for the plucks and the strings.
int chordNote(int beat, int voice) { return kChords[(beat / 4) % 4].notes[voice % 3] + 12 * (voice / 3); }

void playHatsBeat(Bus& bus, const TestPiece& piece, int beat) {
    playHat(bus, beatTime(piece, beat), 0.35, false, -0.2, 0x3F1u + beat);
    playHat(bus, beatTime(piece, beat + 0.5), 0.16, false, 0.2, 0x9E5u + beat);
}

// Eighths of the bar: kick on 0, 3 and 6, snare on 2 and 6, shakers on all.
void playSyncopatedBeat(Bus& bus, const TestPiece& piece, int beat) {
    for (int half = 0; half < 2; ++half) {
        const int eighth = 2 * (beat % 4) + half;
        const double at = beatTime(piece, beat + 0.5 * half);
        if (eighth == 0 || eighth == 3 || eighth == 6) playBoomKick(bus, at, 0.8);
        if (eighth == 2 || eighth == 6) playSnare(bus, at, 0.5, 0x5A7u + beat);
        playShaker(bus, at, half ? 0.12 : 0.2, 0x7C3u + 2 * beat + half);
    }
}

// The swung eighth two thirds of the way through the beat.
void playSwingBeat(Bus& bus, const TestPiece& piece, int beat) {
    const double at = beatTime(piece, beat);
    if (beat % 2 == 0) playKick(bus, at, 0.8);
    else playSnare(bus, at, 0.5, 0x2D1u + beat);
    playHat(bus, at, 0.25, false, 0.3, 0x611u + beat);
    playWoodblock(bus, beatTime(piece, beat + 2.0 / 3.0), 0.15);
    playFmPluck(bus, at, kChords[(beat / 4) % 4].bass + 12, 0.3, -0.2);
}

void playPlucksBeat(Bus& bus, const TestPiece& piece, int beat) {
    const double at = beatTime(piece, beat);
    const double level = beat % 2 ? 0.16 : 0.22;
    for (int voice = 0; voice < 3; ++voice) playFmPluck(bus, at, chordNote(beat, voice), level, voice - 1.0);
    playFmPluck(bus, beatTime(piece, beat + 0.5), chordNote(beat, 3 + beat % 3), 0.12, 0.4);
}

void playBowedBeat(Bus& bus, const TestPiece& piece, int beat) {
    const double at = beatTime(piece, beat);
    const double length = 0.9 * (beatTime(piece, beat + 1) - at);
    playBowed(bus, at, length, chordNote(beat, beat % 3) + 12, 0.3, 0.3);
    if (beat % 4 == 0) playBowed(bus, at, 4.0 * length, kChords[(beat / 4) % 4].bass + 12, 0.25, -0.3);
}

void playBeat(Bus& bus, const TestPiece& piece, int beat) {
    switch (piece.groove) {
    case kGrooveFull: playFullBeat(bus, piece, beat); break;
    case kGrooveKicks: playSineKick(bus, beatTime(piece, beat), 0.9); break;
    case kGrooveKickSnare:
        if (beat % 2 == 0) playKick(bus, beatTime(piece, beat), 0.9);
        else playSnare(bus, beatTime(piece, beat), 0.6, 0x3B5u + beat);
        break;
    case kGrooveKickPattern:
        if (beat % 4 != 3) playBoomKick(bus, beatTime(piece, beat), 0.9);
        if (beat % 4 == 2) playBoomKick(bus, beatTime(piece, beat + 0.5), 0.9);
        break;
    case kGrooveHats: playHatsBeat(bus, piece, beat); break;
    case kGrooveSyncopated: playSyncopatedBeat(bus, piece, beat); break;
    case kGrooveSwing: playSwingBeat(bus, piece, beat); break;
    case kGroovePlucks: playPlucksBeat(bus, piece, beat); break;
    case kGrooveBowed: playBowedBeat(bus, piece, beat); break;
    case kGrooveRest:
        if (beat / 4 != 6) playFullBeat(bus, piece, beat);
        break;
    }
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The piece's mp3s made by other code than this, which no run of it will read again.
void removeOtherVersions(const std::string& folder, const char* name, const std::string& kept) {
    glob_t found;
    const std::string pattern = folder + "/" + name + "-????????????????.mp3";
    if (glob(pattern.c_str(), 0, nullptr, &found) != 0) return;
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        if (kept != found.gl_pathv[i]) unlink(found.gl_pathv[i]);
    }
    globfree(&found);
}

// FNV-1a of the text.
uint64_t hashOfText(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (char c : text) hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    return hash;
}

// What makes the piece's mp3: the code that plays it, the piece itself and the encoder's line.
std::string pieceKey(const TestPiece& piece, const char* encoder) {
    char text[512];
    std::snprintf(text, sizeof text, "%s %s %.17g %.17g %.17g %.17g %d %s", TEST_PIECES_SOURCE, piece.name,
                  piece.startBpm, piece.endBpm, piece.firstBeat, piece.seconds, (int)piece.groove, encoder);
    char key[32];
    std::snprintf(key, sizeof key, "%016llx", (unsigned long long)hashOfText(text));
    return key;
}

}  // namespace

bool isSteady(const TestPiece& piece) { return piece.startBpm == piece.endBpm; }

double firstBeatError(const TestPiece& piece, double bpm, double phase) {
    const double first = beatTime(piece, 0);
    return std::fabs(std::remainder(first - phase, 60.0 / bpm));
}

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

namespace {

// Longer pieces are played a stretch at a time, without the reverb, which
// would need the whole piece in memory (an hour is 3 GB of buffers).
const double kWholeSeconds = 300.0;
const double kStretchSeconds = 30.0;
// Room after a stretch for the notes begun in it to ring out (a pad's bar
// and release at 100 bpm is 3.6 s).
const double kRingSeconds = 4.0;

// Each note begun in a stretch is played into it and its ringing, which the
// next stretch takes over; a fixed gain puts the first minute's peak at -1.5
// dBFS (the groove keeps its level).
int writeLongPieceWav(const TestPiece& piece, const char* path) {
    const long frames = (long)std::lround(piece.seconds * kSampleRate);
    const long stretch = (long)(kStretchSeconds * kSampleRate), ring = (long)(kRingSeconds * kSampleRate);
    std::vector<float> left(stretch + ring), right(stretch + ring), reverb(stretch + ring), echo(stretch + ring),
        duck(stretch + ring, 1.0f);
    const std::vector<double> beats = testPieceBeats(piece);
    WavWriter* wav = openWav(path, frames, kSampleRate);
    if (!wav) return -1;
    float gain = 0.0f;
    size_t next = 0;
    int status = 0;
    for (long start = 0; start < frames && status == 0; start += stretch) {
        // The last stretch's ringing moves to the front; the rest starts silent.
        std::copy(left.begin() + stretch, left.end(), left.begin());
        std::copy(right.begin() + stretch, right.end(), right.begin());
        std::fill(left.begin() + ring, left.end(), 0.0f);
        std::fill(right.begin() + ring, right.end(), 0.0f);
        Bus bus{left.data(), right.data(), reverb.data(), echo.data(), duck.data(), stretch + ring};
        bus.startSeconds = (double)start / kSampleRate;
        for (; next < beats.size() && beats[next] * kSampleRate < (double)(start + stretch); ++next)
            playBeat(bus, piece, (int)next);
        const long count = std::min(stretch, frames - start);
        if (gain == 0.0f) {
            float peak = 0.0f;
            for (long i = 0; i < count; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            if (!(peak > 0.0f)) {
                std::fprintf(stderr, "test piece %s came out silent\n", piece.name);
                status = -1;
                break;
            }
            gain = 0.84f / peak;
        }
        std::vector<float> outLeft(left.begin(), left.begin() + count), outRight(right.begin(), right.begin() + count);
        for (long i = 0; i < count; ++i) {
            outLeft[i] *= gain;
            outRight[i] *= gain;
        }
        status = appendWav(wav, outLeft.data(), outRight.data(), count);
    }
    return closeWav(wav) == 0 ? status : -1;
}

}  // namespace

int writeTestPieceWav(const TestPiece& piece, const char* path) {
    if (piece.seconds > kWholeSeconds) return writeLongPieceWav(piece, path);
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
    std::string encoder = LAME_COMMAND;
    if (piece.mp3Khz != 0) encoder += " --resample " + std::to_string(piece.mp3Khz);
    const std::string mp3 = folder + "/" + piece.name + "-" + pieceKey(piece, encoder.c_str()) + ".mp3";
    if (fileExists(mp3)) return mp3;
    // Parts carry the process id: parallel tests never read half a file.
    const std::string part = folder + "/" + piece.name + ".part" + std::to_string(getpid());
    const std::string wav = part + ".wav";
    if (writeTestPieceWav(piece, wav.c_str()) != 0) return "";
    const std::string partMp3 = part + ".mp3";
    const std::string command = encoder + " '" + wav + "' '" + partMp3 + "'";
    const int status = std::system(command.c_str());
    unlink(wav.c_str());
    if (status != 0 || std::rename(partMp3.c_str(), mp3.c_str()) != 0) {
        std::fprintf(stderr, "test piece %s: encoding \"%s\" failed\n", piece.name, mp3.c_str());
        unlink(partMp3.c_str());
        return "";
    }
    removeOtherVersions(folder, piece.name, mp3);
    return mp3;
#endif
}
