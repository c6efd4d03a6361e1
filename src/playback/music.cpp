/*
 * Plays one audio file through the audio stream layer and keeps playbackClock in step with it:
 * startMusic fills the module's stream handle once, and every position, length and seek call below
 * goes through that handle.
 */
#include "playback/music.h"

#include <cstdio>

#include "playback/playback_clock.h"
#include "common/error_text.h"
#include "platform/audio_stream.h"

// The music stream; 0 when "music.mp3" is missing or not playable, and then
// every reading below is 0.
static AudioStream musicStream = 0;

void startMusic(const char* path) {
    ErrorText error;
    // Failures are only printed; the seek, play and start steps below still run with whatever
    // stream resulted.
    if (audioInit(AudioOutputKind::Automatic, error, sizeof error) != 0) fprintf(stderr, "%s\n", error);
    musicStream = audioStreamCreateFile(path, error, sizeof error);
    if (musicStream == 0) fprintf(stderr, "%s\n", error);
    seekMusic(0.0);
    audioChannelPlay(musicStream, true);
    audioStart();
}

double musicTime() {
    int64_t bytes = audioChannelGetPosition(musicStream);
    // A negative byte count reads as 0 s rather than as a time.
    if (bytes < 0) return 0.0;
    return audioChannelBytes2Seconds(musicStream, bytes);
}

double musicLengthSeconds() {
    int64_t bytes = audioChannelGetLength(musicStream);
    if (bytes < 0) return 0.0;
    return audioChannelBytes2Seconds(musicStream, bytes);
}

void seekMusic(double seconds) {
    audioChannelSetPosition(musicStream, audioChannelSeconds2Bytes(musicStream, seconds));
}

void jumpToTime(double seconds) {
    // The clock and the music are set together, so both hold the same target time.
    playbackClock.currentTime = seconds;
    seekMusic(seconds);
}

void togglePlayback() {
    if (playbackClock.playing == 0.0f) {
        audioStart();
    } else {
        audioPause();
    }
    playbackClock.playing = playbackClock.playing == 0.0f ? 1.0f : 0.0f;
}
