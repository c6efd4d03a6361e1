/*
 * Turns the frame loop's tally into the capture's last line and exit status. finishCapture picks
 * one of three ends in order: every frame written, a signal stop with no frame failure, or a
 * shortfall. The stop and the shortfall both go through keepFramesWritten, differing only in
 * whether the output's own name may be taken. Either one with no frame written abandons the pipe
 * instead, so no file is left.
 */
#include "capture/capture_finish.h"

#include <cstdio>
#include <string>

#include "capture/capture.h"
#include "capture/capture_signals.h"
#include "common/error_text.h"
#include "platform/file_identity.h"
#include "platform/video_pipe.h"

namespace {

// Why the frames after the last one written are missing, for the message.
std::string shortfallReason(const FrameTally& tally) {
    // failedFrame counts from 0: a failedFrame of 41 is told as frame 42.
    const int frame = tally.failedFrame + 1;  // counted from 1, as the progress line counts
    switch (tally.failure) {
    case FrameFailure::ReadBack:
        return "frame " + std::to_string(frame) + " could not be read back from the graphics driver";
    case FrameFailure::Write:
        return "ffmpeg stopped taking frames at frame " + std::to_string(frame);
    case FrameFailure::None:
        break;
    }
    // Reached when the loop ended short with no frame failure and no stop signal.
    return "the frame loop ended early";
}

// The frames written make a file of their own: the output when it did not
// exist and `mayTakeOutput`, else the first free partial name beside it.
// The message's tail says where they are; 0, or -1 with ffmpeg's reason.
int keepFramesWritten(VideoPipe* pipe, const std::string& output, bool mayTakeOutput, std::string* where,
                      char* error, size_t errorSize) {
    // Only when the name is free and may be taken does ffmpeg finish into the output itself;
    // otherwise closeVideoPipeAside writes to a free name beside it and reports that name in kept.
    if (mayTakeOutput && !nameTaken(output)) {
        if (closeVideoPipe(pipe, error, errorSize) != 0) return -1;
        *where = "\"" + output + "\" holds them";
        return 0;
    }
    std::string kept;
    if (closeVideoPipeAside(pipe, &kept, error, errorSize) != 0) return -1;
    *where = (nameTaken(output) ? "\"" + output + "\" is left as it was, " : std::string()) + "\"" + kept +
             "\" holds them";
    return 0;
}

int finishComplete(VideoPipe* pipe, const CaptureOptions& options, const FrameTally& tally) {
    static ErrorText error;
    if (closeVideoPipe(pipe, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return kCaptureFailed;
    }
    std::fprintf(stderr, "capture: %d frames at %d frames/s, %d x %d, written to \"%s\"\n", tally.total,
                 options.fps, options.width, options.height, options.file.c_str());
    return kCaptureDone;
}

int finishStopped(VideoPipe* pipe, const CaptureOptions& options, const FrameTally& tally) {
    if (tally.written == 0) {
        abandonVideoPipe(pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return captureStoppedStatus();
    }
    static ErrorText error;
    std::string where;
    // true: a stopped capture may take the output's name when no file has it yet.
    if (keepFramesWritten(pipe, options.file, true, &where, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error);
        return kCaptureFailed;
    }
    std::fprintf(stderr, "capture: stopped after %d of %d frames; %s\n", tally.written, tally.total, where.c_str());
    return captureStoppedStatus();
}

int finishShort(VideoPipe* pipe, const CaptureOptions& options, const FrameTally& tally) {
    const std::string why = shortfallReason(tally);
    if (tally.written == 0) {
        abandonVideoPipe(pipe);
        std::fprintf(stderr, "capture: 0 of %d frames written: %s; nothing written\n", tally.total, why.c_str());
        return kCaptureFailed;
    }
    static ErrorText error;
    std::string where;
    // false: a shortfall never takes the output's name, even when it is free.
    if (keepFramesWritten(pipe, options.file, false, &where, error, sizeof error) != 0) {
        std::fprintf(stderr, "capture: only %d of %d frames written: %s; nothing kept: %s\n", tally.written, tally.total,
                     why.c_str(), error);
        return kCaptureFailed;
    }
    std::fprintf(stderr, "capture: only %d of %d frames written: %s; %s\n", tally.written, tally.total, why.c_str(),
                 where.c_str());
    // Status 1 even when the frames written were kept beside the output.
    return kCaptureFailed;
}

}  // namespace

int finishCapture(CaptureSession* session, const CaptureOptions& options, const FrameTally& tally) {
    VideoPipe* pipe = &session->pipe;
    // Checked first, so a signal that arrives after the last frame still ends as a complete
    // capture with status 0.
    if (tally.written == tally.total) return finishComplete(pipe, options, tally);
    // A frame failure outranks a signal: a write failure during a Ctrl+C ends as a shortfall with
    // status 1.
    if (tally.failure == FrameFailure::None && captureStopSignal()) return finishStopped(pipe, options, tally);
    return finishShort(pipe, options, tally);
}
