#include "platform/audio_stream.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/audio_clock.h"
#include "platform/audio_decoder.h"

namespace {

struct StreamState {
    std::mutex mutex;  // guards everything below; the render holds it for one period's decode
    AudioStream handle = 0;
    AudioStream lastHandle = 0;
    MusicDecoder* decoder = nullptr;  // set exactly while `handle` is
    int64_t readFrame = 0;        // next frame handed to the output
    bool channelPlaying = false;  // audioChannelPlay was called for this stream
    bool outputRunning = false;   // the output is open and not paused
    bool outputKeepsPace = false; // the output plays on by its own clock (the silent output)
    AudioClock clock{};
};

// Never freed: the output's thread may still render while the process exits.
StreamState& streamState() {
    static StreamState* instance = new StreamState;
    return *instance;
}

bool running(const StreamState& s) { return s.channelPlaying && s.outputRunning; }

// Under the lock. An output that keeps its own pace can be heard past the
// data it was given, never past the music.
int64_t heardFrame(StreamState& s) {
    double reading = running(s) ? audioClockRead(&s.clock, monotonicNanoseconds()) : s.clock.lastReading;
    int64_t frame = int64_t(std::floor(reading));
    if (s.decoder != nullptr && frame > musicDecoderFrames(s.decoder)) frame = musicDecoderFrames(s.decoder);
    return frame;
}

// Under the lock: the clock stops at the frame being heard now, and the next
// period handed out starts there, so nothing heard is skipped on resuming.
void freezeAtHeard(StreamState& s) {
    int64_t frame = heardFrame(s);
    s.readFrame = frame;
    resetAudioClock(&s.clock, frame, true);
}

// Under the lock: `decoder` (null for none) becomes the stream under `handle`,
// stopped at frame 0; returns the decoder it replaces, for the caller to
// close outside the lock.
MusicDecoder* replaceStream(StreamState& s, MusicDecoder* decoder, AudioStream handle) {
    std::swap(s.decoder, decoder);
    s.handle = handle;
    s.channelPlaying = false;
    s.readFrame = 0;
    initAudioClock(&s.clock, kMusicRate);
    setAudioClockKeepsPace(&s.clock, s.outputKeepsPace);
    return decoder;
}

// The output's thread.
void renderMusic(int16_t* out, int frames, int64_t heardAtNs) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    int64_t musicFrames = 0;
    if (s.handle != 0 && s.channelPlaying) {
        musicFrames = readMusicFrames(s.decoder, s.readFrame, out, frames);
    }
    memset(out + musicFrames * kMusicChannels, 0, size_t(frames - musicFrames) * kMusicFrameBytes);
    if (s.handle == 0 || !s.channelPlaying) return;
    audioClockPeriod(&s.clock, heardAtNs, frames, s.readFrame, musicFrames);
    s.readFrame += musicFrames;
}

}  // namespace

int audioInit(AudioOutputKind kind, char* error, size_t errorSize) {
    StreamState& s = streamState();
    closeAudioOutput();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (running(s)) freezeAtHeard(s);
        s.outputRunning = false;
    }
    int result = openAudioOutput(kind, renderMusic, error, errorSize);
    if (result >= 0) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.outputRunning = true;
        s.outputKeepsPace = audioOutputKeepsPace();
        setAudioClockKeepsPace(&s.clock, s.outputKeepsPace);
    }
    return result;
}

AudioStream audioStreamCreateFile(const char* path, char* error, size_t errorSize) {
    StreamState& s = streamState();
    MusicDecoder* decoder = nullptr;
    int opened = openMusicDecoder(path, &decoder, error, errorSize);
    AudioStream created = 0;
    MusicDecoder* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastHandle = s.lastHandle + 1 == 0 ? 1 : s.lastHandle + 1;
        created = opened == 0 ? s.lastHandle : 0;
        old = replaceStream(s, decoder, created);
    }
    closeMusicDecoder(old);
    return created;
}

int audioChannelPlay(AudioStream stream, bool restart) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    if (!s.channelPlaying || restart) freezeAtHeard(s);
    s.channelPlaying = true;
    return 0;
}

int64_t audioChannelGetLength(AudioStream stream) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    return musicDecoderFrames(s.decoder) * kMusicFrameBytes;
}

int64_t audioChannelGetPosition(AudioStream stream) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    return heardFrame(s) * kMusicFrameBytes;
}

int64_t audioChannelGetDelivered(AudioStream stream) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    return s.readFrame * kMusicFrameBytes;
}

double audioChannelBytes2Seconds(AudioStream stream, int64_t bytes) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1.0;
    const double bytesPerSecond = double(kMusicRate) * kMusicFrameBytes;
    return double(bytes) / bytesPerSecond;
}

int64_t audioChannelSeconds2Bytes(AudioStream stream, double seconds) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    double frames = seconds * double(kMusicRate);
    // Far outside any music (and NaN): keep the conversion defined.
    const double kLimit = 1e15;
    if (!(frames > -kLimit)) frames = frames != frames ? 0.0 : -kLimit;
    if (frames > kLimit) frames = kLimit;
    return int64_t(std::llround(frames)) * kMusicFrameBytes;
}

int audioChannelSetPosition(AudioStream stream, int64_t bytes) {
    StreamState& s = streamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (stream == 0 || stream != s.handle) return -1;
    int64_t frame = bytes / kMusicFrameBytes;
    if (frame < 0) frame = 0;
    if (frame > musicDecoderFrames(s.decoder)) frame = musicDecoderFrames(s.decoder);
    s.readFrame = frame;
    // While playing the output keeps its pace, so the loop keeps its phase.
    resetAudioClock(&s.clock, frame, !running(s));
    return 0;
}

int audioStart() {
    StreamState& s = streamState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.outputRunning || audioOutputName()[0] == '\0') return s.outputRunning ? 0 : -1;
        s.outputRunning = true;
    }
    resumeAudioOutput();
    return 0;
}

int audioPause() {
    StreamState& s = streamState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.outputRunning) return audioOutputName()[0] == '\0' ? -1 : 0;
    }
    pauseAudioOutput();  // never under the lock: it waits for a render under way
    std::lock_guard<std::mutex> lock(s.mutex);
    if (running(s)) freezeAtHeard(s);
    s.outputRunning = false;
    return 0;
}

void audioFree() {
    StreamState& s = streamState();
    closeAudioOutput();
    MusicDecoder* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        old = replaceStream(s, nullptr, 0);
        s.outputRunning = false;
    }
    closeMusicDecoder(old);
}
