#include "capture/capture_join.h"

#include <time.h>

#include <cstdio>

#include "capture/capture_signals.h"
#include "common/error_text.h"
#include "platform/video_pipe.h"

namespace {

void restBriefly() {
    const timespec tenth = {0, 100 * 1000 * 1000};
    nanosleep(&tenth, nullptr);
}

}  // namespace

int joinCaptureParts(const CaptureOptions& options, int frames) {
    static ErrorText error;
    VideoPipeSettings settings = {options.width, options.height, options.fps, "music.mp3", options.file};
    settings.audioStartSeconds = options.fromSeconds;
    settings.partsList = options.joinList;
    settings.lossless = options.lossless;
    settings.seconds = (double)frames / (double)options.fps;
    static VideoPipe pipe;
    if (openVideoPipe(&pipe, settings, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return 1;
    }
    std::fprintf(stderr, "capture: joining the parts in \"%s\" into \"%s\"\n", options.joinList.c_str(),
                 options.file.c_str());
    while (!videoPipeEnded(&pipe)) {
        if (captureStopSignal()) {
            abandonVideoPipe(&pipe);
            std::fprintf(stderr, "capture: stopped while joining; nothing written\n");
            return captureStoppedStatus();
        }
        restBriefly();
    }
    if (closeVideoPipe(&pipe, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return 1;
    }
    std::fprintf(stderr, "capture: %d frames at %d frames/s, %d x %d, joined from \"%s\", written to \"%s\"\n", frames,
                 options.fps, options.width, options.height, options.joinList.c_str(), options.file.c_str());
    return 0;
}
