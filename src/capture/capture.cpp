/*
 * Drives a capture from the command line to the finished file. captureMain checks the line and the
 * output names, then runCapture reads the music's length and works out the frames. From there it
 * prints their count, hands a join or a sound track to capture_join, or draws. Drawing opens
 * ffmpeg's pipe before the window and loaders, hands the frame loop the renderer's steps and the
 * session, and ends with finishCapture. The session is static, and runningSession points at it
 * once the pipe is open, so the display-lost handler can abandon it.
 */
#include "capture/capture.h"

#include <cstdio>

#include "playback/playback_clock.h"
#include "capture/capture_content.h"
#include "capture/capture_finish.h"
#include "capture/capture_join.h"
#include "capture/capture_output.h"
#include "capture/capture_progress.h"
#include "capture/capture_session.h"
#include "capture/capture_signals.h"
#include "capture/frame_loop.h"
#include "capture/frame_times.h"
#include "capture/readback_ring.h"
#include "common/error_text.h"
#include "platform/file_identity.h"
#include "platform/video_pipe.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"

namespace {

// Prints the reason as the capture's one line on standard error and gives the failed status, so
// each caller can return it at once.
int fail(const char* message) {
    std::fprintf(stderr, "capture: %s\n", message);
    return kCaptureFailed;
}

// The capture under way, for the end below.
CaptureSession* runningSession = nullptr;

// Without a display no frame can be finished: nothing is written.
int failAfterLostDisplay() {
    // runningSession is set just before this handler is installed, so the check only matters if
    // the handler runs at some other time.
    if (runningSession) abandonCaptureSession(runningSession);
    std::fprintf(stderr, "%scapture: the connection to the display was lost; nothing written\n",
                 captureProgressBreak());
    return kCaptureFailed;
}

// A frame drawn off screen at its time. Nothing reads the hidden window's
// events; they must not pile up.
void drawFrameAt(double seconds) {
    WindowEvent event;
    // Each pending event is taken and dropped; the empty body is the whole point of the loop.
    while (pollWindowEvent(&event)) {
    }
    // The clock is set to the frame's own time rather than advanced, so each frame depends only on
    // its place in the piece, whatever came before.
    playbackClock.currentTime = seconds;
    bindCaptureTarget();
    // The clock holds double seconds; the renderer takes float.
    renderFrame((float)playbackClock.currentTime);
}

FrameSteps rendererSteps() {
    // Bundles this file's drawing with the read-back ring's map and unmap steps and one frame's
    // byte size, for drawCaptureFrames.
    return {drawFrameAt, readCaptureFrame, mapCaptureFrame, unmapCaptureFrame, captureFrameBytes()};
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    // Installed first, so a Ctrl+C during the slow loading below is seen by the stop check before
    // the first frame.
    installCaptureSignalHandlers();
    static ErrorText error;
    // A join or a sound track draws nothing; anything else is refused at once
    // without the keyframes.
    const bool draws = options.joinList.empty() && !options.soundOnly;
    if (draws && checkCaptureScript(error, sizeof error) != 0) return fail(error);
    double musicLength = 0.0;
    // Read even for a join or a sound track, since the frame count below needs the music's length.
    if (readCaptureMusicLength("music.mp3", &musicLength, error, sizeof error) != 0) return fail(error);
    // A start at or past the end is refused: with music of 200 s, "-from 200" fails here.
    if (options.fromSeconds >= musicLength) {
        reportError(error, sizeof error, "-from %g s is not inside the music, which lasts %.2f s", options.fromSeconds,
                    musicLength);
        return fail(error);
    }
    const int total = captureFrameCount(musicLength, options.fps, options.fromSeconds, options.toSeconds);
    // Negative when "-frames" lies outside the stretch; for a stretch of 600 frames the message
    // names 0-599.
    const int count = capturePartFrames(options, total);
    if (count < 0) {
        reportError(error, sizeof error, "-frames %d-%d is not inside the stretch, whose frames are 0-%d",
                    options.firstFrame, options.lastFrame, total - 1);
        return fail(error);
    }
    // Said once, by the run that plans or draws the whole stretch (not by each part of it).
    if (stretchEndsBeforeTo(options, total) && options.joinList.empty() && options.firstFrame == 0 &&
        options.lastFrame < 0) {
        std::fprintf(stderr, "capture: -to %g s lies past where the piece ends (the music lasts %.2f s): "
                             "the last frame is at %.3f s\n",
                     options.toSeconds, musicLength, captureFrameTime(options, total - 1));
    }
    // Printed on standard output after every check above, so a "-frames" outside the stretch still
    // fails instead of printing.
    if (options.frameCountOnly) {
        std::printf("%d\n", count);
        return 0;
    }
    // Both take the whole stretch's total, not the part's count: neither works in parts.
    if (!options.joinList.empty()) return joinCaptureParts(options, total);
    if (options.soundOnly) return makeCaptureSound(options, total);
    // ffmpeg first: a missing program or an output folder that takes no
    // file is told before the long start-up. It waits for the first frame.
    VideoPipeSettings settings = {options.width, options.height, options.fps, "music.mp3", options.file};
    // The sound starts at the part's first frame, not at "-from", so a part's sound lines up with
    // its pictures.
    settings.audioStartSeconds = captureFrameTime(options, options.firstFrame);
    settings.lossless = options.lossless;
    settings.withSound = options.withSound;
    settings.losslessCopyPath = options.losslessCopy;
    // The video's length: 300 frames at 60 frames/s give 5.0 s.
    settings.seconds = (double)count / (double)options.fps;
    // Static, so the pointer handed to the display-lost handler stays valid after this call
    // returns.
    static CaptureSession session;
    VideoPipe* pipe = &session.pipe;
    if (openVideoPipe(pipe, settings, error, sizeof error) != 0) return fail(error);
    runningSession = &session;
    setDisplayLostHandler(failAfterLostDisplay);
    // releaseCaptureContent undoes whatever loading got through before failing, then the pipe is
    // abandoned so no file is left.
    if (loadCaptureContent(options, musicLength, error, sizeof error) != 0) {
        releaseCaptureContent();
        abandonVideoPipe(pipe);
        return fail(error);
    }
    // A stop during loading leaves no frame to keep, so the pipe is abandoned rather than
    // finished.
    if (captureStopSignal()) {
        releaseCaptureContent();
        abandonVideoPipe(pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return captureStoppedStatus();
    }

    const FrameTally tally = drawCaptureFrames(options, count, rendererSteps(), &session);
    // The window and target go before the finish, which needs only the pipe.
    releaseCaptureContent();
    return finishCapture(&session, options, tally);
}

int captureMain(int argc, const char* const* argv) {
    CaptureOptions options;
    static ErrorText error;
    int request = readCaptureOptions(argc, argv, &options, error, sizeof error);
    // Zero means no "-capture" at all; -1 tells the caller to run the player instead.
    if (request == 0) return -1;
    // Checks the main output, then the lossless copy only when one was named; any refusal exits
    // with status 2.
    if (request < 0 || checkCaptureOutput(options.file, error, sizeof error) != 0 ||
        (!options.losslessCopy.empty() && checkCaptureOutput(options.losslessCopy, error, sizeof error) != 0)) {
        std::fprintf(stderr, "capture: %s\n", error);
        return kCaptureBadLine;
    }
    // Compares resolved paths rather than the text, so two spellings of the same file are caught.
    if (!options.losslessCopy.empty() && resolvedPath(options.losslessCopy) == resolvedPath(options.file)) {
        std::fprintf(stderr, "capture: the lossless copy needs a name of its own, not \"%s\" again\n",
                     options.losslessCopy.c_str());
        return kCaptureBadLine;
    }
    return runCapture(options);
}
