/*
 * Reads the music's length, checks the keyframe script, and builds and tears down what a capture
 * draws with. loadCaptureContent runs its steps in order: hidden window and context, GL entry
 * points, shaders, textures, cloud, clock settings, keyframes, piece timing, then the off-screen
 * target. It stops at the first failure and leaves releaseCaptureContent to undo what was made.
 * The music's stream is opened only to measure it.
 */
#include "capture/capture_content.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "playback/playback_clock.h"
#include "capture/readback_ring.h"
#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/audio_stream.h"
#include "platform/window.h"
#include "scene/particle_cloud.h"
#include "scene/piece_timing.h"
#include "timeline/file_replace.h"
#include "timeline/script_file.h"
#include "timeline/stale_work.h"
#include "timeline/timeline.h"

int readCaptureMusicLength(const char* path, double* length, char* error, size_t errorSize) {
    AudioStream stream = audioStreamCreateFile(path, error, errorSize);
    if (stream == 0) return -1;
    *length = audioChannelBytes2Seconds(stream, audioChannelGetLength(stream));
    audioFree();  // nothing is played: ffmpeg reads the file itself
    return 0;
}

int checkCaptureScript(char* error, size_t errorSize) {
    struct stat info;
    // Only ENOENT counts as missing; any other stat failure falls through to openRegularFile,
    // whose reason is reported instead.
    const bool missing = stat(kCaptureScript, &info) != 0 && errno == ENOENT;
    std::string why;
    FILE* file = missing ? nullptr : openRegularFile(kCaptureScript, &why);
    // Opened only to prove it can be read, then closed at once.
    if (file) {
        fclose(file);
        return 0;
    }
    if (missing) {
        reportError(error, errorSize,
                    "there is no \"%s\" here: a capture draws the piece's own keyframes, never the two defaults the "
                    "player starts from",
                    kCaptureScript);
    } else {
        reportError(error, errorSize, "cannot read \"%s\": %s", kCaptureScript, why.c_str());
    }
    return -1;
}

int loadCaptureContent(const CaptureOptions& options, double musicLength, char* error, size_t errorSize) {
    const char* failedStep = nullptr;
    if (!createMainWindow(WindowStyle::Hidden, &failedStep)) {
        // failedStep may stay null, and then "?" stands for it.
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
    // The clock plays the piece once through: neither editor nor loop mode.
    playbackClock.musicLength = musicLength;
    playbackClock.editorMode = false;
    playbackClock.loopMode = false;
    appendDefaultKeyframes((float)musicLength);
    std::string why;
    if (!loadScriptFile(kCaptureScript, &why)) {
        reportError(error, errorSize, "cannot read \"%s\": %s", kCaptureScript, why.c_str());
        return -1;
    }
    loadPieceTiming(musicLength, true);
    sayStaleWork("capture");
    // The target comes last, and its result is this function's result.
    return createCaptureTarget(options.width, options.height, error, errorSize);
}

void releaseCaptureContent() {
    destroyCaptureTarget();
    destroyMainWindow();
}
