// tempo-bench: the tempo detection against music whose beats are known
// exactly, and its cost.
//
//   tempo-bench [rounds]
//
// The pieces are the synthesiser's test pieces (test_pieces.h: the groove the
// detection was made on at 87, 128 and 174 BPM and ramping from 100 to 140
// BPM; kicks, a kick pattern, kick and snare, hats, syncopation, swing,
// plucks, bowed strings and a bar of rest at other tempos, on voices of their
// own) and the demo's own music (120
// BPM, beats on the half seconds from 0), encoded as the build encodes the
// music. For each piece: `bpm_error_<piece>` (|proposed - true|, steady
// pieces) and `map_bpm_error_<piece>` (the same of the beat map's own tempo
// by least squares, before the proposal rounds it), `first_beat_error_ms_<piece>` (the true first beat against the
// nearest line of the detected grid), `beat_hit_share_<piece>` (true beats
// with a detected beat within 15 ms), `confidence_<piece>`, and the standard
// measures of beat tracking (beat_measures.h) of the beat map:
// `f_measure_<piece>` (70 ms), `cmlt_<piece>` and `amlt_<piece>`.
// Then, on the demo's music, the detection's wall time beside the program's
// decoder decoding the same file alone, alternating `rounds` times (5 by
// default): `detect_ms`, `decode_ms` (medians) and `detect_to_decode` (the
// median of the rounds' ratios); `decode_cpu_ms` and `detect_cpu_ms` are the
// process's CPU time for the last round's decoding and detection (both of
// its threads). Prints "name: value" lines.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/tempo_detection.h"
#include "beat_measures.h"
#include "bench_clock.h"
#include "bench_stats.h"
#include "common/error_text.h"
#include "platform/audio_decoder.h"
#include "test_pieces.h"
#include "timeline/detected_tempo.h"

namespace {

// The decoding alone: the whole file in the detection's block size.
int decodeWhole(const char* path) {
    ErrorText error = "";
    MusicDecoder* decoder = nullptr;
    if (openMusicDecoder(path, &decoder, error, sizeof error) != 0) {
        std::fprintf(stderr, "%s\n", error);
        return -1;
    }
    std::vector<int16_t> block(16384 * kMusicChannels);
    for (int64_t first = 0; first < musicDecoderFrames(decoder); first += 16384) {
        if (readMusicFrames(decoder, first, block.data(), 16384) <= 0) break;
    }
    closeMusicDecoder(decoder);
    return 0;
}

int detect(const std::string& path, TempoDetection* found) {
    ErrorText error = "";
    if (detectTempo(path.c_str(), nullptr, found, error, sizeof error) != 0) {
        std::fprintf(stderr, "%s\n", error);
        return -1;
    }
    return 0;
}

// The tempo of the beat map itself, by least squares of its beats on their
// count: what the heard onsets say, before any rounding of the proposal.
double mapBpm(const std::vector<double>& beats) {
    const double n = (double)beats.size();
    if (n < 2) return 0.0;
    double sumK = 0.0, sumT = 0.0, sumKK = 0.0, sumKT = 0.0;
    for (size_t k = 0; k < beats.size(); ++k) {
        sumK += (double)k;
        sumT += beats[k];
        sumKK += (double)k * (double)k;
        sumKT += (double)k * beats[k];
    }
    const double period = (n * sumKT - sumK * sumT) / (n * sumKK - sumK * sumK);
    return 60.0 / period;
}

std::string figure(const char* name, const TestPiece& piece) { return std::string(name) + "_" + piece.name; }

int measurePiece(const TestPiece& piece) {
    const std::string mp3 = testPieceMp3(piece, PIECES_DIR, SHIPPED_MP3);
    TempoDetection found;
    if (mp3.empty() || detect(mp3, &found) != 0) return -1;
    const std::vector<double> truth = testPieceBeats(piece);
    // What the editor proposes and -tempo prints.
    const Tempo proposal = proposedTempo(found, Tempo());
    if (isSteady(piece)) {
        printFigure(figure("bpm_error", piece).c_str(), std::fabs(proposal.bpm - piece.startBpm), 4);
        printFigure(figure("map_bpm_error", piece).c_str(), std::fabs(mapBpm(found.beats) - piece.startBpm), 4);
    }
    printFigure(figure("first_beat_error_ms", piece).c_str(),
                firstBeatError(piece, proposal.bpm, proposal.offset) * 1000.0, 2);
    printFigure(figure("beat_hit_share", piece).c_str(), shareOfBeatsHit(truth, found.beats, kBeatHitSeconds), 3);
    printFigure(figure("confidence", piece).c_str(), found.confidence, 2);
    const BeatContinuity continuity = beatContinuity(truth, found.beats);
    printFigure(figure("f_measure", piece).c_str(), beatFMeasure(truth, found.beats), 3);
    printFigure(figure("cmlt", piece).c_str(), continuity.cmlt, 3);
    printFigure(figure("amlt", piece).c_str(), continuity.amlt, 3);
    return 0;
}

int measureCost(int rounds) {
    std::vector<double> detectMs, decodeMs, ratios;
    double cpuMs = 0.0, decodeCpuMs = 0.0;
    for (int round = 0; round < rounds; ++round) {
        double start = nowMs();
        const double decodeCpuStart = selfCpuMs();
        if (decodeWhole(SHIPPED_MP3) != 0) return -1;
        const double decode = nowMs() - start;
        decodeCpuMs = selfCpuMs() - decodeCpuStart;
        TempoDetection found;
        const double cpuStart = selfCpuMs();
        start = nowMs();
        if (detect(SHIPPED_MP3, &found) != 0) return -1;
        const double detection = nowMs() - start;
        cpuMs = selfCpuMs() - cpuStart;
        decodeMs.push_back(decode);
        detectMs.push_back(detection);
        ratios.push_back(detection / decode);
    }
    printFigure("decode_ms", median(decodeMs), 1);
    printFigure("detect_ms", median(detectMs), 1);
    printFigure("decode_cpu_ms", decodeCpuMs, 1);
    printFigure("detect_cpu_ms", cpuMs, 1);
    printFigure("detect_to_decode", median(ratios), 2);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: tempo-bench [rounds]\n");
        return 2;
    }
    int status = 0;
    for (int i = 0; i < kTestPieceCount; ++i) status |= measurePiece(kTestPieces[i]);
    status |= measureCost(rounds);
    return status == 0 ? 0 : 1;
}
