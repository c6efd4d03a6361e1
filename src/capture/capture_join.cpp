/*
 * Runs ffmpeg on inputs it reads itself, for a join or a sound-only track, with no frames fed to
 * it. Both entry points build settings from the options over the whole stretch's frames.
 * runWithoutFrames then opens the pipe, polls every tenth of a second until ffmpeg ends or a stop
 * signal arrives, and closes it. Failure gives status 1 and a stop gives the signal's status, each
 * with one line on standard error.
 */
#include "capture/capture_join.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "capture/capture_signals.h"
#include "common/error_text.h"
#include "platform/video_pipe.h"

namespace {

void restBriefly() {
    // A tenth of a second: 100,000,000 nanoseconds.
    const timespec tenth = {0, 100 * 1000 * 1000};
    nanosleep(&tenth, nullptr);
}

// Runs ffmpeg to its end on media it reads itself (no frames come); a signal
// abandons it with nothing written. The exit status, after one line at each end.
int runWithoutFrames(const VideoPipeSettings& settings, const std::string& doing, const std::string& done) {
    static ErrorText error;
    static VideoPipe pipe;
    if (openVideoPipe(&pipe, settings, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return 1;
    }
    std::fprintf(stderr, "capture: %s\n", doing.c_str());
    // Polling rather than waiting on ffmpeg lets a stop signal be seen within about a tenth of a
    // second.
    while (!videoPipeEnded(&pipe)) {
        if (captureStopSignal()) {
            abandonVideoPipe(&pipe);
            std::fprintf(stderr, "capture: stopped; nothing written\n");
            return captureStoppedStatus();
        }
        restBriefly();
    }
    if (closeVideoPipe(&pipe, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return 1;
    }
    std::fprintf(stderr, "capture: %s\n", done.c_str());
    return 0;
}

VideoPipeSettings settingsFor(const CaptureOptions& options, int frames) {
    VideoPipeSettings settings = {options.width, options.height, options.fps, "music.mp3", options.file};
    // The sound starts at "-from", the stretch's start, since both cover the whole stretch.
    settings.audioStartSeconds = options.fromSeconds;
    // The output's length: 7200 frames at 60 frames/s give 120 s.
    settings.seconds = (double)frames / (double)options.fps;
    return settings;
}

}  // namespace

int joinCaptureParts(const CaptureOptions& options, int frames) {
    VideoPipeSettings settings = settingsFor(options, frames);
    settings.partsList = options.joinList;
    settings.lossless = options.lossless;
    settings.joinSoundPath = options.joinSound;
    // snprintf cuts the summary short rather than overrunning if it ever exceeds 64 bytes.
    char done[64];
    std::snprintf(done, sizeof done, "%d frames at %d frames/s, %d x %d", frames, options.fps, options.width,
                  options.height);
    return runWithoutFrames(settings, "joining the parts in \"" + options.joinList + "\" into \"" + options.file + "\"",
                            std::string(done) + ", joined from \"" + options.joinList + "\", written to \"" +
                                options.file + "\"");
}

int makeCaptureSound(const CaptureOptions& options, int frames) {
    VideoPipeSettings settings = settingsFor(options, frames);
    settings.soundOnly = true;
    char done[96];
    std::snprintf(done, sizeof done, "the sound track of %d frames at %d frames/s", frames, options.fps);
    return runWithoutFrames(settings, "making the sound track alone into \"" + options.file + "\"",
                            std::string(done) + ", written to \"" + options.file + "\"");
}
