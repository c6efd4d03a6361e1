#include "platform/audio_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/error_text.h"
#include "platform/audio_clock.h"
#include "platform/audio_decoder.h"

namespace {

// Frames per period. About 23 ms for a device: short enough for a prompt
// pause, long enough that its thread wakes rarely. The silent output takes
// half that, handed over one period ahead: after a seek its clock waits at
// most two of them (what was already handed over counts as heard first).
const int kPeriodFrames = 1024;
const int kSilentPeriodFrames = 512;

enum class Active { None, Device, Silent, Manual };

// Everything the output owns. Made once and never freed, so that an audio
// thread still running while the process exits never touches freed memory.
struct OutputState {
    Active active = Active::None;
    AudioRenderFunction render = nullptr;
    SDL_AudioDeviceID device = 0;
    int64_t deviceLeadNs = 0;  // what the device still plays ahead of a period it asks for
    char name[64] = "";
    // The silent output's thread, and the manual output's pause flag.
    std::thread pacer;
    std::mutex pacerMutex;
    std::condition_variable pacerWake;
    bool paused = false;
    bool runEnded = false;  // paused since the run began, whether or not the thread saw it
    bool quit = false;
    int64_t runStartNs = 0;
    std::vector<int16_t> silentBuffer;
};

OutputState& outputState() {
    static OutputState* instance = new OutputState;
    return *instance;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

int64_t framesToNs(int64_t frames) {
    // Whole seconds and the remainder apart: exact, and no overflow for
    // any length of run.
    int64_t seconds = frames / kMusicRate;
    int64_t rest = frames % kMusicRate;
    return seconds * 1000000000 + rest * 1000000000 / kMusicRate;
}

void deviceCallback(void*, Uint8* stream, int length) {
    int64_t heardAt = monotonicNanoseconds() + outputState().deviceLeadNs;
    outputState().render(reinterpret_cast<int16_t*>(stream), length / kMusicFrameBytes, heardAt);
}

// The silent output: period k of a run is heard at start + k periods on the
// monotonic clock, and handed over one period ahead of that. A thread that
// wakes late still reports the intended time, and catches up at once.
void pacerLoop() {
    OutputState& s = outputState();
    std::unique_lock<std::mutex> lock(s.pacerMutex);
    s.runStartNs = monotonicNanoseconds();
    int64_t runFrames = 0;
    const int64_t leadNs = framesToNs(kSilentPeriodFrames);
    while (!s.quit) {
        if (s.paused || s.runEnded) {
            // A pause ends the run even when it is over before this thread wakes.
            s.pacerWake.wait(lock, [&s] { return !s.paused || s.quit; });
            s.runEnded = false;
            s.runStartNs = monotonicNanoseconds();
            runFrames = 0;
            continue;
        }
        int64_t heardAt = s.runStartNs + framesToNs(runFrames);
        int64_t wakeAt = heardAt - leadNs;
        if (monotonicNanoseconds() < wakeAt) {
            auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wakeAt));
            s.pacerWake.wait_until(lock, deadline);
            continue;  // woken early, paused or told to quit: look again
        }
        s.render(s.silentBuffer.data(), kSilentPeriodFrames, heardAt);
        runFrames += kSilentPeriodFrames;
    }
}

void startSilent() {
    OutputState& s = outputState();
    s.silentBuffer.assign(size_t(kSilentPeriodFrames) * kMusicChannels, 0);
    s.paused = false;
    s.runEnded = false;
    s.quit = false;
    s.active = Active::Silent;
    snprintf(s.name, sizeof s.name, "silent");
    s.pacer = std::thread(pacerLoop);
}

// Opens SDL's device; 0 on success, -1 with SDL's reason in `error`.
int openDevice(bool acceptCoarseDrivers, char* error, size_t errorSize) {
    OutputState& s = outputState();
    // alsa-lib prints its own complaints (no card, unknown PCM) to standard
    // error while SDL probes it; the layer reports in one line of its own.
    snd_lib_error_set_handler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportError(error, errorSize, "%s", SDL_GetError());
        return -1;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr) driver = "";
    bool coarse = strcmp(driver, "dummy") == 0 || strcmp(driver, "disk") == 0;
    if (coarse && !acceptCoarseDrivers) {
        reportError(error, errorSize, "SDL's \"%s\" driver paces in whole milliseconds", driver);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kMusicRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMusicChannels;
    want.samples = kPeriodFrames;
    want.callback = deviceCallback;
    SDL_AudioSpec have;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        reportError(error, errorSize, "%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    // SDL cannot say how much its device still holds; estimate from how the
    // driver buffers: ALSA keeps two periods, the timer-driven drivers none,
    // the sound servers about one.
    int64_t leadPeriods = 1;
    if (coarse) leadPeriods = 0;
    if (strcmp(driver, "alsa") == 0) leadPeriods = 2;
    s.deviceLeadNs = leadPeriods * framesToNs(kPeriodFrames);
    s.device = device;
    s.active = Active::Device;
    snprintf(s.name, sizeof s.name, "%s", driver);
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

}  // namespace

int openAudioOutput(AudioOutputKind kind, AudioRenderFunction render, char* error, size_t errorSize) {
    OutputState& s = outputState();
    if (s.active != Active::None) closeAudioOutput();
    s.render = render;
    switch (kind) {
        case AudioOutputKind::Manual:
            s.paused = false;
            s.active = Active::Manual;
            snprintf(s.name, sizeof s.name, "manual");
            return 0;
        case AudioOutputKind::Silent:
            startSilent();
            return 0;
        case AudioOutputKind::SdlCallback:
            if (openDevice(true, error, errorSize) == 0) return 0;
            return -1;
        case AudioOutputKind::Automatic:
            break;
    }
    ErrorText reason;
    if (openDevice(false, reason, sizeof reason) == 0) return 0;
    for (char* c = reason; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r') *c = ' ';
    }
    reportError(error, errorSize, "music: no sound device (%s); keeping time on a silent output", reason);
    startSilent();
    return 1;
}

void closeAudioOutput() {
    OutputState& s = outputState();
    if (s.active == Active::Device) {
        SDL_CloseAudioDevice(s.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = 0;
    } else if (s.active == Active::Silent) {
        {
            std::lock_guard<std::mutex> lock(s.pacerMutex);
            s.quit = true;
        }
        s.pacerWake.notify_all();
        s.pacer.join();
    }
    s.active = Active::None;
    s.name[0] = '\0';
}

void pauseAudioOutput() {
    OutputState& s = outputState();
    if (s.active == Active::Device) {
        SDL_PauseAudioDevice(s.device, 1);  // waits for a callback under way
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.pacerMutex);
        s.paused = true;
        s.runEnded = true;
    }
    s.pacerWake.notify_all();
}

void resumeAudioOutput() {
    OutputState& s = outputState();
    if (s.active == Active::Device) {
        SDL_PauseAudioDevice(s.device, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.pacerMutex);
        s.paused = false;
    }
    s.pacerWake.notify_all();
}

const char* audioOutputName() { return outputState().name; }

int audioOutputPeriodFrames() { return outputState().active == Active::Silent ? kSilentPeriodFrames : kPeriodFrames; }

bool audioOutputKeepsPace() { return outputState().active == Active::Silent; }

int64_t silentOutputRunStartNs() {
    OutputState& s = outputState();
    std::lock_guard<std::mutex> lock(s.pacerMutex);
    return s.active == Active::Silent ? s.runStartNs : 0;
}

void renderAudioOutputManually(int16_t* out, int frames) {
    OutputState& s = outputState();
    std::lock_guard<std::mutex> lock(s.pacerMutex);
    if (s.active != Active::Manual || s.paused) {
        memset(out, 0, size_t(frames) * kMusicFrameBytes);
        return;
    }
    s.render(out, frames, monotonicNanoseconds());
}
