#include "capture/capture.h"

#include <cstdio>

#include "capture/capture_content.h"
#include "capture/capture_output.h"
#include "capture/capture_progress.h"
#include "capture/capture_session.h"
#include "capture/capture_signals.h"
#include "capture/frame_loop.h"
#include "capture/frame_times.h"
#include "common/error_text.h"
#include "platform/file_identity.h"
#include "platform/video_pipe.h"
#include "platform/window.h"

namespace {

enum { kExitDone = 0, kExitFailed = 1, kExitBadLine = 2 };

int fail(const char* message) {
    std::fprintf(stderr, "capture: %s\n", message);
    return kExitFailed;
}

// The capture under way, for the end below.
CaptureSession* runningSession = nullptr;

// Without a display no frame can be finished: nothing is written.
int failAfterLostDisplay() {
    if (runningSession) abandonCaptureSession(runningSession);
    std::fprintf(stderr, "%scapture: the connection to the display was lost; nothing written\n",
                 captureProgressBreak());
    return kExitFailed;
}

// The frames drawn before the stop still make a playable file. An output
// that already exists is a complete file, perhaps an earlier capture: it
// stays, and the shorter video goes beside it.
int finishStoppedCapture(VideoPipe* pipe, const CaptureOptions& options, int drawn, int total) {
    static ErrorText error;
    const char* output = options.file.c_str();
    if (!nameTaken(options.file)) {
        if (closeVideoPipe(pipe, error, sizeof error) != 0) return fail(error);
        std::fprintf(stderr, "capture: stopped after %d of %d frames; \"%s\" holds them\n", drawn, total, output);
        return captureStoppedStatus();
    }
    std::string kept;
    if (closeVideoPipeAside(pipe, &kept, error, sizeof error) != 0) return fail(error);
    std::fprintf(stderr, "capture: stopped after %d of %d frames; \"%s\" is left as it was, \"%s\" holds them\n",
                 drawn, total, output, kept.c_str());
    return captureStoppedStatus();
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    installCaptureSignalHandlers();
    static ErrorText error;
    double musicLength = 0.0;
    if (readCaptureMusicLength("music.mp3", &musicLength, error, sizeof error) != 0) return fail(error);
    if (options.fromSeconds >= musicLength) {
        reportError(error, sizeof error, "-from %g s is not inside the music, which lasts %.2f s", options.fromSeconds,
                    musicLength);
        return fail(error);
    }
    // ffmpeg first: a missing program or an output folder that takes no
    // file is told before the long start-up. It waits for the first frame.
    VideoPipeSettings settings = {options.width, options.height, options.fps, "music.mp3", options.file};
    settings.audioStartSeconds = options.fromSeconds;
    static CaptureSession session;
    VideoPipe* pipe = &session.pipe;
    if (openVideoPipe(pipe, settings, error, sizeof error) != 0) return fail(error);
    runningSession = &session;
    setDisplayLostHandler(failAfterLostDisplay);
    if (loadCaptureContent(options, musicLength, error, sizeof error) != 0) {
        releaseCaptureContent();
        abandonVideoPipe(pipe);
        return fail(error);
    }
    if (captureStopSignal()) {
        releaseCaptureContent();
        abandonVideoPipe(pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return captureStoppedStatus();
    }

    const int total = captureFrameCount(musicLength, options.fps, options.fromSeconds, options.toSeconds);
    const int drawn = drawCaptureFrames(options, total, &session);
    releaseCaptureContent();
    if (drawn == 0) {
        abandonVideoPipe(pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return captureStoppedStatus();
    }
    if (captureStopSignal() && drawn < total) return finishStoppedCapture(pipe, options, drawn, total);
    if (closeVideoPipe(pipe, error, sizeof error) != 0) return fail(error);
    std::fprintf(stderr, "capture: %d frames at %d frames/s, %d x %d, written to \"%s\"\n", total, options.fps,
                 options.width, options.height, options.file.c_str());
    return kExitDone;
}

int captureMain(int argc, const char* const* argv) {
    CaptureOptions options;
    static ErrorText error;
    int request = readCaptureOptions(argc, argv, &options, error, sizeof error);
    if (request == 0) return -1;
    if (request < 0 || checkCaptureOutput(options.file, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return kExitBadLine;
    }
    return runCapture(options);
}
