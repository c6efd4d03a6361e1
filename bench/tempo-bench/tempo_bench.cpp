// tempo-bench: the tempo detection against music whose beats are known
// exactly, and its cost.
//
//   tempo-bench [rounds] [--hour]
//
// The pieces are the synthesiser's test pieces (test_pieces.h: the groove the
// detection was made on at 87, 128 and 174 BPM and ramping from 100 to 140
// BPM; kicks, a kick pattern, kick and snare, hats, syncopation, swing,
// plucks, bowed strings and a bar of rest at other tempos, on voices of their
// own) and the demo's own music (120 BPM, beats on the half seconds from 0),
// encoded as the build encodes the music. For each piece, of what the editor
// proposes: `bpm_error_<piece>` (|proposed - true|, steady pieces) and
// `map_bpm_error_<piece>` (the same of the beat map's own tempo by least
// squares, before the proposal rounds it), `first_beat_error_ms_<piece>` (the
// true first beat against the nearest line of the proposed grid),
// `beat_hit_share_<piece>` (true beats with a detected beat within 15 ms),
// `confidence_<piece>`, and the standard measures of beat tracking
// (beat_measures.h) of the beat map: `f_measure_<piece>` (70 ms),
// `cmlt_<piece>` and `amlt_<piece>`.
// Then, on the demo's music, the detection's wall time beside the program's
// decoder decoding the same file alone, alternating `rounds` times (5 by
// default): `detect_ms`, `decode_ms` (medians) and `detect_to_decode` (the
// median of the rounds' ratios); `decode_cpu_ms` and `detect_cpu_ms` are the
// process's CPU time for the last round's decoding and detection (both of
// its threads).
// With --hour, on an hour of music steady and ramping (made once, some
// minutes): `particle-demo -tempo`'s wall and CPU time and largest resident
// memory (`tempo_mode_ms_<piece>`, `tempo_mode_cpu_ms_<piece>`,
// `tempo_mode_peak_mb_<piece>`) beside the same on the demo's three minutes
// (`peak_to_shipped_<piece>`), its bpm and first-beat errors; then in this
// process the detection's time beside decoding alone (`detect_ms_<piece>`,
// `decode_ms_<piece>`) and how long a detection under way takes to end once
// stopped at half, 95 % and 99 % of that time
// (`stop_ms_<piece>_at_<percent>`); then the fit alone on half an hour and
// four hours of a tempo wandering between 110 and 130 bpm
// (`fit_ms_drifting_half_hour`, `fit_ms_drifting_4_hours`, and
// `fit_growth_per_beat`: 1 when the work grows as the beats do, 8 when as
// their square) and how soon it ends when stopped (`fit_stop_ms`). Prints
// "name: value" lines.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analysis/tempo_detection.h"
#include "beat_measures.h"
#include "bench_clock.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "common/error_text.h"
#include "platform/audio_decoder.h"
#include "test_pieces.h"
#include "timeline/detected_tempo.h"
#include "timeline/tempo_file.h"

namespace {

// The decoding alone: the whole file in the detection's block size.
int decodeWhole(const char* path) {
    ErrorText error = "";
    MusicDecoder* decoder = nullptr;
    if (openMusicFileDecoder(path, &decoder, error, sizeof error) != 0) {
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

struct ProgramRun {
    int status;
    std::string out;
    double wallMs;
    double cpuMs;   // its user and system time, all threads
    double peakMb;  // its largest resident memory
};

// The program with `args` in `folder`, timed, its standard output kept.
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& folder) {
    ProgramRun run = {-1, "", 0.0, 0.0, 0.0};
    int fd = -1;
    const double start = nowMs();
    const pid_t pid = spawnWithPipe(args, folder, 1, nullptr, &fd);
    if (pid < 0) return run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) run.out.append(buffer, (size_t)n);
    close(fd);
    int raw = 0;
    rusage usage;
    wait4(pid, &raw, 0, &usage);
    run.wallMs = nowMs() - start;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = (double)usage.ru_maxrss / 1024.0;
    return run;
}

// `particle-demo -tempo` in a scratch folder whose music.mp3 is `mp3`.
ProgramRun tempoMode(const std::string& mp3) {
    char folder[] = "/tmp/tempo-bench-XXXXXX";
    if (!mkdtemp(folder)) return {-1, "", 0.0, 0.0, 0.0};
    const std::string music = std::string(folder) + "/music.mp3";
    ProgramRun run = {-1, "", 0.0, 0.0, 0.0};
    if (symlink(mp3.c_str(), music.c_str()) == 0) run = runProgram({PROGRAM, "-tempo"}, folder);
    unlink(music.c_str());
    rmdir(folder);
    return run;
}

// The detection in this process, from start to end: its time, and beside it
// the decoding alone; then how long a detection takes to end once stopped at
// half, 95 % and 99 % of that time (the last two most likely while it fits;
// a run that ends before its stop prints nothing).
void measureStops(const TestPiece& piece, const std::string& mp3) {
    double start = nowMs();
    if (decodeWhole(mp3.c_str()) != 0) return;
    printFigure(figure("decode_ms", piece).c_str(), nowMs() - start, 0);
    TempoDetection found;
    start = nowMs();
    if (detect(mp3, &found) != 0) return;
    const double wholeMs = nowMs() - start;
    printFigure(figure("detect_ms", piece).c_str(), wholeMs, 0);
    for (int percent : {50, 95, 99}) {
        std::atomic<bool> stop{false}, ended{false};
        double endedAt = 0.0;
        std::thread detection([&] {
            ErrorText error = "";
            TempoDetection heard;
            detectTempo(mp3.c_str(), &stop, &heard, error, sizeof error);
            endedAt = nowMs();
            ended.store(true);
        });
        start = nowMs();
        while (!ended.load() && nowMs() - start < wholeMs * percent / 100.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double askedAt = nowMs();
        const bool stoppedFirst = !ended.load();
        stop.store(true);
        detection.join();
        const std::string name = figure("stop_ms", piece) + "_at_" + std::to_string(percent);
        if (stoppedFirst) printFigure(name.c_str(), endedAt - askedAt, 1);
        else std::fprintf(stderr, "tempo-bench: %s: the detection ended before its stop\n", name.c_str());
    }
}

// Beats of a tempo wandering from 110 to 130 bpm and back every four
// minutes, over `hours`, as a tracker that is a little off reports them;
// onsets on every beat.
struct WanderingBeats {
    std::vector<double> onsets;
    std::vector<double> tracked;
};

WanderingBeats wanderingBeats(double hours) {
    WanderingBeats beats;
    for (double t = 0.2; t < hours * 3600.0; t += 60.0 / (120.0 - 10.0 * std::cos(2.0 * M_PI * t / 240.0))) {
        beats.onsets.push_back(t);
        beats.tracked.push_back(t + 0.01 * (double)(beats.onsets.size() % 3) - 0.01);
    }
    return beats;
}

int fitWandering(const WanderingBeats& beats, double hours, const std::atomic<bool>* stop) {
    const OnsetSearch onsets = [&beats](double from, double to, std::vector<double>* out) {
        auto at = std::lower_bound(beats.onsets.begin(), beats.onsets.end(), from);
        for (; at != beats.onsets.end() && *at <= to; ++at) out->push_back(*at);
    };
    TempoDetection found;
    return fitBeats(beats.tracked, 120.0, 0.2, hours * 3600.0, onsets, stop, &found);
}

// The fit alone on half an hour and on four hours of a drifting tempo: its
// time, and the growth from the one to the other per beat (1 when the work
// grows as the beats do, 8 when as their square); then how soon the four
// hours' fit ends once stopped 100 ms in.
int measureFitGrowth() {
    const WanderingBeats half = wanderingBeats(0.5), four = wanderingBeats(4.0);
    double start = nowMs();
    if (fitWandering(half, 0.5, nullptr) != kFitDone) return -1;
    const double halfMs = nowMs() - start;
    start = nowMs();
    if (fitWandering(four, 4.0, nullptr) != kFitDone) return -1;
    const double fourMs = nowMs() - start;
    printFigure("fit_ms_drifting_half_hour", halfMs, 0);
    printFigure("fit_ms_drifting_4_hours", fourMs, 0);
    printFigure("fit_growth_per_beat", fourMs / halfMs / 8.0, 2);
    std::atomic<bool> stop{false};
    double endedAt = 0.0;
    std::thread fit([&] {
        fitWandering(four, 4.0, &stop);
        endedAt = nowMs();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double askedAt = nowMs();
    stop.store(true);
    fit.join();
    printFigure("fit_stop_ms", endedAt - askedAt, 1);
    return 0;
}

// An hour of music: `particle-demo -tempo` on it beside the demo's three
// minutes (time and largest resident memory), what it proposes, and how soon
// a detection under way stops.
int measureHour() {
    const ProgramRun floor = tempoMode(SHIPPED_MP3);
    if (floor.status != 0) return -1;
    printFigure("tempo_mode_ms_shipped", floor.wallMs, 0);
    printFigure("tempo_mode_peak_mb_shipped", floor.peakMb, 1);
    int status = 0;
    for (int i = 0; i < kHourPieceCount; ++i) {
        const TestPiece& piece = kHourPieces[i];
        const std::string mp3 = testPieceMp3(piece, PIECES_DIR, "");
        const ProgramRun run = mp3.empty() ? ProgramRun{-1, "", 0.0, 0.0, 0.0} : tempoMode(mp3);
        Tempo heard;
        std::string why;
        if (run.status != 0 || parseTempoText(run.out, piece.seconds, &heard, &why) != 0) {
            std::fprintf(stderr, "tempo-bench: -tempo on %s: status %d %s\n%s", piece.name, run.status, why.c_str(),
                         run.out.c_str());
            status = -1;
            continue;
        }
        printFigure(figure("tempo_mode_ms", piece).c_str(), run.wallMs, 0);
        printFigure(figure("tempo_mode_cpu_ms", piece).c_str(), run.cpuMs, 0);
        printFigure(figure("tempo_mode_peak_mb", piece).c_str(), run.peakMb, 1);
        printFigure(figure("peak_to_shipped", piece).c_str(), run.peakMb / floor.peakMb, 2);
        if (isSteady(piece)) printFigure(figure("bpm_error", piece).c_str(), std::fabs(heard.bpm - piece.startBpm), 4);
        printFigure(figure("first_beat_error_ms", piece).c_str(),
                    firstBeatError(piece, heard.bpm, heard.offset) * 1000.0, 2);
        measureStops(piece, mp3);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hour = argc > 1 && std::strcmp(argv[argc - 1], "--hour") == 0;
    const int rounds = argc > (hour ? 2 : 1) ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: tempo-bench [rounds] [--hour]\n");
        return 2;
    }
    int status = 0;
    for (int i = 0; i < kTestPieceCount; ++i) status |= measurePiece(kTestPieces[i]);
    status |= measureCost(rounds);
    if (hour) status |= measureHour() | measureFitGrowth();
    return status == 0 ? 0 : 1;
}
