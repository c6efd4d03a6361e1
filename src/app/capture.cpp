#include "app/capture.h"

#include <signal.h>
#include <time.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "app/capture_output.h"
#include "app/capture_target.h"
#include "app/main_loop.h"
#include "app/playback_clock.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/audio_stream.h"
#include "platform/file_identity.h"
#include "platform/video_pipe.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"
#include "scene/particle_cloud.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

enum { kExitDone = 0, kExitFailed = 1, kExitBadLine = 2 };

// The signal that asked to stop; 0 while none did.
volatile sig_atomic_t stopRequested = 0;

void requestStop(int signalNumber) { stopRequested = signalNumber; }

// As a shell reports a process ended by that signal: 130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP.
int stoppedStatus() { return 128 + (int)stopRequested; }

// Ctrl+C, SIGTERM and a hang-up (the terminal closed) end the capture in
// order; a reader that went away fails a write instead of ending the process.
void installSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

double secondsNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1.0e9;
}

// Feeds ffmpeg from a thread of its own, so that the main thread draws the
// next frame while the last one goes down the pipe. One frame at a time:
// the main thread hands over a mapped frame and takes the buffer back once
// the writer is idle again.
struct FrameWriter {
    std::mutex mutex;
    std::condition_variable changed;
    const void* pixels = nullptr;  // the frame being written; null while idle
    size_t bytes = 0;
    bool failed = false;  // a write failed: ffmpeg stopped reading
    bool quit = false;
    VideoPipe* pipe = nullptr;
};

void writeFrames(FrameWriter* writer) {
    std::unique_lock<std::mutex> lock(writer->mutex);
    for (;;) {
        writer->changed.wait(lock, [writer] { return writer->pixels != nullptr || writer->quit; });
        if (!writer->pixels) return;
        const void* pixels = writer->pixels;
        bool skip = writer->failed;
        lock.unlock();
        bool ok = skip || writeVideoFrame(writer->pipe, pixels, writer->bytes) == 0;
        lock.lock();
        if (!ok) writer->failed = true;
        writer->pixels = nullptr;
        writer->changed.notify_all();
    }
}

// Waits until the writer is idle; false once a write has failed.
bool waitForWriter(FrameWriter* writer) {
    std::unique_lock<std::mutex> lock(writer->mutex);
    writer->changed.wait(lock, [writer] { return writer->pixels == nullptr; });
    return !writer->failed;
}

void handOver(FrameWriter* writer, const void* pixels) {
    std::lock_guard<std::mutex> lock(writer->mutex);
    writer->pixels = pixels;
    writer->changed.notify_all();
}

void stopWriter(FrameWriter* writer, std::thread* thread) {
    {
        std::lock_guard<std::mutex> lock(writer->mutex);
        writer->quit = true;
        writer->changed.notify_all();
    }
    thread->join();
}

// True while the progress line waits for its end.
bool progressLineOpen = false;

void printProgress(int done, int total, double started) {
    progressLineOpen = true;
    double elapsed = secondsNow() - started;
    double rate = elapsed > 0.0 ? (double)done / elapsed : 0.0;
    int left = rate > 0.0 ? (int)((double)(total - done) / rate + 0.5) : 0;
    std::fprintf(stderr, "\rcapture: frame %d of %d, %.2f frames/s, %d:%02d:%02d left  ", done, total, rate,
                 left / 3600, left / 60 % 60, left % 60);
    std::fflush(stderr);
}

int fail(const char* message) {
    std::fprintf(stderr, "capture: %s\n", message);
    return kExitFailed;
}

// Draws the frames into the pipe; the number drawn.
// Nothing reads the hidden window's events; they must not pile up.
void discardWindowEvents() {
    WindowEvent event;
    while (pollWindowEvent(&event)) {
    }
}

int drawFrames(const CaptureOptions& options, int total, VideoPipe* pipe) {
    FrameWriter writer;
    writer.pipe = pipe;
    writer.bytes = captureFrameBytes();
    std::thread thread(writeFrames, &writer);

    bool mapped[2] = {false, false};
    double started = secondsNow();
    double shown = 0.0;
    int drawn = 0;
    bool writing = true;
    while (drawn < total && writing && !stopRequested) {
        discardWindowEvents();
        const int i = drawn;
        playbackClock.currentTime = captureFrameTime(options, i);
        bindCaptureTarget();
        renderFrame((float)playbackClock.currentTime);
        // Frame i goes to one buffer while frame i - 1, read into the other
        // during the last pass, is handed to the writer.
        const int slot = i % 2;
        if (mapped[slot]) {
            writing = waitForWriter(&writer);
            unmapCaptureFrame(slot);
            mapped[slot] = false;
        }
        readCaptureFrame(slot);
        drawn = i + 1;
        if (i > 0 && writing) {
            const void* pixels = mapCaptureFrame(1 - slot);
            mapped[1 - slot] = pixels != nullptr;
            if (pixels) handOver(&writer, pixels);
            else writing = false;
        }
        double now = secondsNow();
        if (now - shown >= 0.25 || drawn == total) {
            printProgress(drawn, total, started);
            shown = now;
        }
    }
    // The last frame drawn is still in its buffer.
    if (writing) writing = waitForWriter(&writer);
    const int last = drawn > 0 ? (drawn - 1) % 2 : 1;
    if (mapped[1 - last]) unmapCaptureFrame(1 - last);
    if (writing && drawn > 0) {
        const void* pixels = mapCaptureFrame(last);
        if (pixels) {
            handOver(&writer, pixels);
            waitForWriter(&writer);
            unmapCaptureFrame(last);
        }
    }
    stopWriter(&writer, &thread);
    if (progressLineOpen) std::fprintf(stderr, "\n");
    progressLineOpen = false;
    return drawn;
}

// The pipe of the capture under way, for the end below.
VideoPipe* openPipe = nullptr;

// Without a display no frame can be finished: nothing is written.
int failAfterLostDisplay() {
    if (openPipe) abandonVideoPipe(openPipe);
    std::fprintf(stderr, "%scapture: the connection to the display was lost; nothing written\n",
                 progressLineOpen ? "\n" : "");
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
        return stoppedStatus();
    }
    std::string kept;
    if (closeVideoPipeAside(pipe, &kept, error, sizeof error) != 0) return fail(error);
    std::fprintf(stderr, "capture: stopped after %d of %d frames; \"%s\" is left as it was, \"%s\" holds them\n",
                 drawn, total, output, kept.c_str());
    return stoppedStatus();
}

}  // namespace

int readCaptureMusicLength(const char* path, double* length, char* error, size_t errorSize) {
    AudioStream stream = audioStreamCreateFile(path, error, errorSize);
    if (stream == 0) return -1;
    *length = audioChannelBytes2Seconds(stream, audioChannelGetLength(stream));
    audioFree();  // nothing is played: ffmpeg reads the file itself
    return 0;
}

int loadCaptureContent(const CaptureOptions& options, double musicLength, char* error, size_t errorSize) {
    const char* failedStep = nullptr;
    if (!createMainWindow(WindowStyle::Hidden, &failedStep)) {
        reportError(error, errorSize, "no OpenGL context (%s failed); a capture needs a display, as the player does",
                    failedStep ? failedStep : "?");
        return -1;
    }
    static ErrorText loaderError;
    if (loadGLEntryPoints(loaderError, sizeof loaderError) != 0) {
        reportError(error, errorSize, "%s: %s", kGLEntryPointsCaption, loaderError);
        return -1;
    }
    if (loadShaders(loaderError) != 0) {
        reportError(error, errorSize, "Shader Manager Load: %s", loaderError);
        return -1;
    }
    if (loadTextures(loaderError) != 0) {
        reportError(error, errorSize, "Texture Manager Load: %s", loaderError);
        return -1;
    }
    buildParticleCloud();
    playbackClock.musicLength = musicLength;
    playbackClock.editorMode = false;
    playbackClock.loopMode = false;
    appendDefaultKeyframes((float)musicLength);
    loadScriptFile("script.txt");
    return createCaptureTarget(options.width, options.height, error, errorSize);
}

void releaseCaptureContent() {
    destroyCaptureTarget();
    destroyMainWindow();
}

int captureFrameCount(double musicLength, int fps, double from, double to) {
    int i = 0;
    for (;;) {
        double next = from + (double)(i + 1) / (double)fps;
        if (reachedEndOfMusic(from + (double)i / (double)fps, musicLength) || (to >= 0.0 && next >= to)) break;
        ++i;
    }
    return i + 1;
}

double captureFrameTime(const CaptureOptions& options, int frame) {
    return options.fromSeconds + (double)frame / (double)options.fps;
}

int runCapture(const CaptureOptions& options) {
    installSignalHandlers();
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
    static VideoPipe pipe;
    if (openVideoPipe(&pipe, settings, error, sizeof error) != 0) return fail(error);
    openPipe = &pipe;
    setDisplayLostHandler(failAfterLostDisplay);
    if (loadCaptureContent(options, musicLength, error, sizeof error) != 0) {
        releaseCaptureContent();
        abandonVideoPipe(&pipe);
        return fail(error);
    }
    if (stopRequested) {
        releaseCaptureContent();
        abandonVideoPipe(&pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return stoppedStatus();
    }

    const int total = captureFrameCount(musicLength, options.fps, options.fromSeconds, options.toSeconds);
    const int drawn = drawFrames(options, total, &pipe);
    releaseCaptureContent();
    if (drawn == 0) {
        abandonVideoPipe(&pipe);
        std::fprintf(stderr, "capture: stopped before the first frame; nothing written\n");
        return stoppedStatus();
    }
    if (stopRequested && drawn < total) return finishStoppedCapture(&pipe, options, drawn, total);
    if (closeVideoPipe(&pipe, error, sizeof error) != 0) return fail(error);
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
