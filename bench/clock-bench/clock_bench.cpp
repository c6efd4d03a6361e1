// Measures the music clock against what is heard.
//
//   SDL_AUDIODRIVER=dummy build/bench/clock-bench [file.mp3] [--dump readings.txt]
//
// First, simulated callback devices (simulated_device.h) drive the real clock
// in virtual time, where the position heard is known exactly: a crystal-paced
// device, one whose callbacks come up to 3 ms early or late at random, one
// 1 % fast and one 1 % slow, and one that stalls 20 ms once (an underrun).
// For each <device> (crystal, jittery, fast, slow, stall):
//   <device>_max_error_ms        largest |clock - heard| over 11 s of steady play
//   <device>_mean_error_ms       mean |clock - heard| over the same
//   <device>_max_ahead_ms        largest clock - heard: the picture ahead of the sound
//   <device>_max_rate_error      largest |speed of the readings / speed of the sound - 1|
//                                between consecutive 1-ms reads, outside the 200 ms
//                                after a seek or a stall
//   naive_<device>_*             the same four for the usual reading: the position
//                                at the last callback plus the time since it
//   <device>_error_over_naive_ms the clock's largest error less the naive one's
//   <device>_seek_error_ms_50    largest |clock - heard| 50 ms after a seek while
//                                playing (six seeks); _100 and _200 likewise
// and over all of them:
//   backward_steps               readings below the one before, seeks apart
//   seek_error_ms_50, _100, _200 the largest of the devices' seek errors
//   relock_ms                    after the stall, until the error stays under 1 ms
//                                (the rest of the run when it never does;
//                                stall_relocked says which)
//   stall_recovery_ms            after the stall, until the error stays within 1 ms
//                                of its mean before the stall
// Then the silent output, with every core kept busy by a spinning thread of
// this process: the file (by default demo/music.mp3 when it exists, else a
// tone sequence it encodes with lame) played through the music layer from
// frame 0 at the start of one of the output's runs, read every millisecond.
// Its heard position is by definition its run's start plus the frames over
// the rate, so:
//   silent_max_line_error_ms     largest distance of the readings from that line
//                                (each reading judged against the line over the
//                                moments it could have been taken: between the
//                                clock reads either side of it; reads whose two
//                                sides lie more than 50 us apart are not judged)
//   silent_judged_reads          the reads judged, of silent_reads
//   silent_backward_steps        readings smaller than the one before
//   silent_max_data_behind_ms    how far behind the line the data handed to the
//                                output fell: the thread's lateness under the load
// Then, for information, the same clock on SDL's callback device
// (SDL_AUDIODRIVER=dummy where there is no sound card), read likewise. There
// what is heard is not known, so its figures, named after the output, say
// only how straight the readings run:
//   <output>_backward_steps              readings smaller than the one before
//   <output>_max_line_distance_ms        largest distance of the readings from their fitted line
//   <output>_naive_max_line_distance_ms  the same for the bytes handed to the output
//   <output>_drift_ppm                   the readings' rate against the monotonic clock
//   <output>_pace_max_line_distance_ms   the output's own wandering from a steady pace
//   open_ms                     creating the stream: reading and scanning the file
//   period_decode_us            decoding one 1024-frame period, read on in order
//                               (the output's thread does this under the layer's lock)
//   seek_decode_us              the same for a period after a jump elsewhere
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/error_text.h"
#include "platform/audio_clock.h"
#include "platform/audio_decoder.h"
#include "platform/audio_stream.h"
#include "bench_clock.h"
#include "simulated_device.h"

namespace {

const double kWarmUpSeconds = 2.0;
const double kMeasureSeconds = 8.0;

struct Sample {
    int64_t timeNs;
    int64_t heardBytes;
    int64_t deliveredBytes;
};

void sleepUntil(int64_t ns) {
    timespec at;
    at.tv_sec = ns / 1000000000;
    at.tv_nsec = ns % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

void putLe(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(char((value >> (8 * i)) & 0xff));
}

// Twelve seconds of a few tones, written as WAV and encoded with lame.
bool makeMp3(const std::string& dir, std::string* mp3) {
    const int rate = 44100;
    const int frames = rate * 12;
    std::string wav = "RIFF";
    putLe(&wav, 36 + frames * 4, 4);
    wav += "WAVEfmt ";
    putLe(&wav, 16, 4);
    putLe(&wav, 1, 2);
    putLe(&wav, 2, 2);
    putLe(&wav, rate, 4);
    putLe(&wav, rate * 4, 4);
    putLe(&wav, 4, 2);
    putLe(&wav, 16, 2);
    wav += "data";
    putLe(&wav, frames * 4, 4);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double pitch = 220.0 * std::pow(2.0, double((i / (rate / 2)) % 5) / 4.0);
        double value = 0.3 * std::sin(2.0 * M_PI * pitch * t);
        int16_t sample = int16_t(std::lround(value * 32767.0));
        putLe(&wav, uint16_t(sample), 2);
        putLe(&wav, uint16_t(sample), 2);
    }
    std::string wavPath = dir + "/tones.wav";
    FILE* file = fopen(wavPath.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    if (fclose(file) != 0 || !written) return false;
    *mp3 = dir + "/tones.mp3";
    std::string command = "lame --quiet -b 128 '" + wavPath + "' '" + *mp3 + "'";
    return system(command.c_str()) == 0;
}

// Least-squares line of y (ms) against x (ms); the largest distance from it
// and the slope.
void fitLine(const std::vector<double>& x, const std::vector<double>& y, double* maxDistance,
             double* slope) {
    double n = double(x.size());
    double meanX = 0.0;
    double meanY = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= n;
    meanY /= n;
    double sxx = 0.0;
    double sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double dx = x[i] - meanX;
        sxx += dx * dx;
        sxy += dx * (y[i] - meanY);
    }
    *slope = sxy / sxx;
    *maxDistance = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double fitted = meanY + *slope * (x[i] - meanX);
        *maxDistance = std::fmax(*maxDistance, std::fabs(y[i] - fitted));
    }
}

double bytesToMs(int64_t bytes) { return double(bytes) / 176.4; }

// The decoder's cost per period: the whole piece read on in order, then 200
// reads each after a jump. Microseconds per read; false when it does not open.
bool measureDecoding(const std::string& path, double* periodUs, double* seekUs) {
    ErrorText error = "";
    MusicDecoder* decoder = nullptr;
    if (openMusicDecoder(path.c_str(), &decoder, error, sizeof error) != 0) return false;
    const int64_t kPeriod = 1024;
    std::vector<int16_t> out(size_t(kPeriod) * kMusicChannels);
    int64_t frames = musicDecoderFrames(decoder);
    double start = nowMs();
    int64_t reads = 0;
    for (int64_t frame = 0; frame < frames; frame += kPeriod, ++reads) {
        readMusicFrames(decoder, frame, out.data(), kPeriod);
    }
    *periodUs = (nowMs() - start) * 1000.0 / double(reads);
    const int kJumps = 200;
    start = nowMs();
    for (int i = 0; i < kJumps; ++i) {
        int64_t frame = (int64_t(i) * 7919 * kPeriod + 12345) % frames;
        readMusicFrames(decoder, frame, out.data(), kPeriod);
    }
    *seekUs = (nowMs() - start) * 1000.0 / kJumps;
    closeMusicDecoder(decoder);
    return true;
}

void printErrors(const std::string& prefix, const ErrorFigures& e) {
    printf("%s_max_error_ms: %.3f\n", prefix.c_str(), e.maxErrorMs);
    printf("%s_mean_error_ms: %.3f\n", prefix.c_str(), e.meanErrorMs);
    printf("%s_max_ahead_ms: %.3f\n", prefix.c_str(), e.maxAheadMs);
    printf("%s_max_rate_error: %.4f\n", prefix.c_str(), e.maxRateError);
}

// The clock on the simulated devices, each with its own fixed random seed.
void reportSimulatedDevices() {
    const DeviceModel devices[] = {
        {"crystal", 1.0, 0.0, 0.0}, {"jittery", 1.0, 3.0, 0.0}, {"fast", 1.01, 0.0, 0.0},
        {"slow", 0.99, 0.0, 0.0},   {"stall", 1.0, 0.0, 20.0},
    };
    long backward = 0;
    double seekError[3] = {0.0, 0.0, 0.0};
    DeviceFigures stall = {};
    unsigned seed = 1;
    for (const DeviceModel& device : devices) {
        DeviceFigures f = simulateDevice(device, seed++);
        printErrors(device.name, f.clock);
        printErrors(std::string("naive_") + device.name, f.naive);
        printf("%s_error_over_naive_ms: %.3f\n", device.name, f.clock.maxErrorMs - f.naive.maxErrorMs);
        for (int i = 0; i < 3; ++i) {
            printf("%s_seek_error_ms_%g: %.3f\n", device.name, kSeekSampleMs[i], f.seekErrorMs[i]);
            seekError[i] = fmax(seekError[i], f.seekErrorMs[i]);
        }
        backward += f.clock.backwardSteps;
        if (device.stallMs > 0.0) stall = f;
    }
    printf("backward_steps: %ld\n", backward);
    for (int i = 0; i < 3; ++i) printf("seek_error_ms_%g: %.3f\n", kSeekSampleMs[i], seekError[i]);
    printf("relock_ms: %.1f\n", stall.relockMs);
    printf("stall_relocked: %d\n", stall.relocked ? 1 : 0);
    printf("stall_recovery_ms: %.1f\n", stall.recoveryMs);
    fflush(stdout);
}

// Threads that spin until destroyed, one per core.
class CoreLoad {
public:
    CoreLoad() {
        unsigned cores = std::thread::hardware_concurrency();
        for (unsigned i = 0; i < (cores > 0 ? cores : 2); ++i) {
            threads.emplace_back([this] {
                volatile uint64_t spins = 0;
                while (!stop.load(std::memory_order_relaxed)) spins = spins + 1;
            });
        }
    }
    ~CoreLoad() {
        stop = true;
        for (std::thread& thread : threads) thread.join();
    }
    size_t count() const { return threads.size(); }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

// The silent output under load against the line of its run: the stream is
// set to play from frame 0 before the output opens, so the output's first
// period, heard at the start of its first run, carries frame 0.
bool reportSilentOutput(const std::string& path) {
    ErrorText error;
    AudioStream stream = audioStreamCreateFile(path.c_str(), error, sizeof error);
    if (stream == 0) {
        fprintf(stderr, "%s\n", error);
        return false;
    }
    audioChannelSetPosition(stream, 0);
    audioChannelPlay(stream, true);
    CoreLoad load;
    if (audioInit(AudioOutputKind::Silent, error, sizeof error) != 0) {
        fprintf(stderr, "clock-bench: no silent output: %s\n", error);
        return false;
    }
    // The run's start is set before its first period is handed over.
    int64_t waitedFrom = monotonicNanoseconds();
    while (audioChannelGetPosition(stream) == 0 && monotonicNanoseconds() - waitedFrom < 10000000000) {
        sleepUntil(monotonicNanoseconds() + 1000000);
    }
    const int64_t runStart = silentOutputRunStartNs();
    const double framesPerNs = 44100.0 / 1e9;
    const int64_t kJudgedWindowNs = 50000;
    const int64_t measureTo = runStart + int64_t(kMeasureSeconds * 1e9);
    double maxError = 0.0;
    double maxDataBehind = 0.0;
    long reads = 0;
    long judged = 0;
    long backward = 0;
    int64_t previous = 0;
    for (int64_t tick = runStart; tick < measureTo; tick += 1000000) {
        sleepUntil(tick);
        int64_t before = monotonicNanoseconds();
        int64_t bytes = audioChannelGetPosition(stream);
        int64_t after = monotonicNanoseconds();
        int64_t delivered = audioChannelGetDelivered(stream);
        ++reads;
        if (bytes < previous) ++backward;
        previous = bytes;
        double frame = double(bytes / 4);
        double lineBefore = double(before - runStart) * framesPerNs;
        double lineAfter = double(after - runStart) * framesPerNs;
        maxDataBehind = fmax(maxDataBehind, (lineBefore - double(delivered / 4)) / 44.1);
        if (after - before > kJudgedWindowNs) continue;
        ++judged;
        // Whole frames: the reading is the line floored, up to a frame under it.
        double under = lineBefore - 1.0 - frame;
        double over = frame - lineAfter;
        maxError = fmax(maxError, fmax(fmax(under, over), 0.0) / 44.1);
    }
    printf("silent_load_threads: %zu\n", load.count());
    printf("silent_max_line_error_ms: %.4f\n", maxError);
    printf("silent_judged_reads: %ld\n", judged);
    printf("silent_reads: %ld\n", reads);
    printf("silent_backward_steps: %ld\n", backward);
    printf("silent_max_data_behind_ms: %.2f\n", maxDataBehind);
    fflush(stdout);
    audioFree();
    return true;
}

// SDL's callback device, whose heard position is not known: how straight the
// readings run.
bool reportDevice(const std::string& path, const char* dumpPath) {
    ErrorText error;
    int opened = audioInit(AudioOutputKind::SdlCallback, error, sizeof error);
    if (opened != 0 && getenv("SDL_AUDIODRIVER") == nullptr) {
        // No sound card: SDL's dummy driver still runs the callback device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = audioInit(AudioOutputKind::SdlCallback, error, sizeof error);
    }
    if (opened != 0) {
        fprintf(stderr, "clock-bench: no output: %s\n", error);
        return false;
    }
    int64_t openStart = monotonicNanoseconds();
    AudioStream stream = audioStreamCreateFile(path.c_str(), error, sizeof error);
    double openMs = double(monotonicNanoseconds() - openStart) / 1e6;
    if (stream == 0) {
        fprintf(stderr, "%s\n", error);
        return false;
    }
    int64_t length = audioChannelGetLength(stream);
    fprintf(stderr, "clock-bench: %s on the \"%s\" output, %.2f s\n", path.c_str(), audioOutputName(),
            audioChannelBytes2Seconds(stream, length));
    audioChannelSetPosition(stream, 0);
    audioChannelPlay(stream, true);
    audioStart();

    int64_t start = monotonicNanoseconds();
    int64_t measureFrom = start + int64_t(kWarmUpSeconds * 1e9);
    int64_t measureTo = measureFrom + int64_t(kMeasureSeconds * 1e9);
    std::vector<Sample> samples;
    int64_t backwardSteps = 0;
    int64_t previous = -1;
    for (int64_t tick = start; tick < measureTo; tick += 1000000) {
        sleepUntil(tick);
        int64_t now = monotonicNanoseconds();
        int64_t heard = audioChannelGetPosition(stream);
        int64_t delivered = audioChannelGetDelivered(stream);
        if (heard < previous) ++backwardSteps;
        previous = heard;
        if (now >= measureFrom) samples.push_back(Sample{now, heard, delivered});
    }

    std::vector<double> times;
    std::vector<double> heard;
    std::vector<double> naive;
    for (const Sample& sample : samples) {
        times.push_back(double(sample.timeNs - measureFrom) / 1e6);
        heard.push_back(bytesToMs(sample.heardBytes));
        naive.push_back(bytesToMs(sample.deliveredBytes));
    }
    if (dumpPath != nullptr) {
        // One reading a line: ms since the measurement began, heard ms, naive ms.
        FILE* dump = fopen(dumpPath, "wb");
        for (size_t i = 0; dump != nullptr && i < times.size(); ++i) {
            fprintf(dump, "%.4f %.4f %.4f\n", times[i], heard[i], naive[i]);
        }
        if (dump != nullptr) fclose(dump);
    }
    double lineDistance = 0.0;
    double slope = 1.0;
    fitLine(times, heard, &lineDistance, &slope);
    double naiveDistance = 0.0;
    double naiveSlope = 1.0;
    fitLine(times, naive, &naiveDistance, &naiveSlope);
    // The output's own pace: the first reading after each period was handed
    // over, against the data handed over. What is left after its line is the
    // output's wandering (a timer-driven output sleeping period after period
    // adds each late wake-up to all that follow), which no clock that stays
    // within the data delivered can straighten.
    std::vector<double> stepTimes;
    std::vector<double> stepNaive;
    for (size_t i = 1; i < naive.size(); ++i) {
        if (naive[i] == naive[i - 1]) continue;
        stepTimes.push_back(times[i]);
        stepNaive.push_back(naive[i]);
    }
    double outputDistance = 0.0;
    double outputSlope = 1.0;
    if (stepTimes.size() > 2) fitLine(stepTimes, stepNaive, &outputDistance, &outputSlope);

    const std::string output = audioOutputName();
    printf("%s_backward_steps: %lld\n", output.c_str(), (long long)backwardSteps);
    printf("%s_max_line_distance_ms: %.3f\n", output.c_str(), lineDistance);
    printf("%s_naive_max_line_distance_ms: %.3f\n", output.c_str(), naiveDistance);
    printf("%s_drift_ppm: %.0f\n", output.c_str(), (slope - 1.0) * 1e6);
    printf("%s_pace_max_line_distance_ms: %.3f\n", output.c_str(), outputDistance);
    printf("open_ms: %.0f\n", openMs);
    audioFree();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    const char* dumpPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
            dumpPath = argv[++i];
        } else {
            path = argv[i];
        }
    }
    reportSimulatedDevices();
    char tempDir[] = "/tmp/clock-bench-XXXXXX";
    bool madeTemp = false;
    struct stat info;
    if (path.empty() && stat("demo/music.mp3", &info) == 0) path = "demo/music.mp3";
    if (path.empty()) {
        if (mkdtemp(tempDir) == nullptr || !makeMp3(tempDir, &path)) {
            fprintf(stderr, "clock-bench: cannot make a test mp3 with lame\n");
            return 1;
        }
        madeTemp = true;
    }
    bool measured = reportSilentOutput(path) && reportDevice(path, dumpPath);
    double periodUs = 0.0;
    double seekUs = 0.0;
    if (measured && measureDecoding(path, &periodUs, &seekUs)) {
        printf("period_decode_us: %.1f\n", periodUs);
        printf("seek_decode_us: %.1f\n", seekUs);
    }
    if (madeTemp) {
        std::string command = std::string("rm -rf '") + tempDir + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "clock-bench: could not remove %s\n", tempDir);
    }
    return measured ? 0 : 1;
}
