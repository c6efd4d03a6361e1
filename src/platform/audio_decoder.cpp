#include "platform/audio_decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/error_text.h"

namespace {

// One read's worth of PCM; the decoder fills as much as it can each call.
const size_t kReadBytes = 64 * 1024;

// Fixed output: 44100 Hz, stereo, signed 16-bit, gapless; mono and other
// rates are converted by the decoder itself. Nothing is printed.
int configureDecoder(mpg123_handle* decoder) {
    long flags = MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO;
    if (mpg123_param(decoder, MPG123_ADD_FLAGS, flags, 0.0) != MPG123_OK) return -1;
    if (mpg123_format_none(decoder) != MPG123_OK) return -1;
    if (mpg123_format(decoder, kMusicRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return -1;
    return 0;
}

int decodeOpened(mpg123_handle* decoder, const char* path, DecodedMusic* out, char* error,
                 size_t errorSize) {
    // A full scan gives the exact gapless length; it only sizes the buffer,
    // the decoded count below is what counts.
    if (mpg123_scan(decoder) == MPG123_OK) {
        off_t expected = mpg123_length(decoder);
        if (expected > 0) out->samples.reserve(size_t(expected) * kMusicChannels + kReadBytes / 2);
    }
    for (;;) {
        size_t used = out->samples.size();
        out->samples.resize(used + kReadBytes / sizeof(int16_t));
        size_t done = 0;
        int status = mpg123_read(decoder, reinterpret_cast<unsigned char*>(out->samples.data() + used),
                                 kReadBytes, &done);
        // The last read may return "done" together with data: keep it.
        out->samples.resize(used + done / sizeof(int16_t));
        if (status == MPG123_OK || status == MPG123_NEW_FORMAT) continue;
        if (status == MPG123_DONE) break;
        if (out->samples.empty()) {
            reportError(error, errorSize, "music: \"%s\" is not a playable mp3 (%s)", path,
                        mpg123_strerror(decoder));
            return -1;
        }
        break;  // a damaged tail: keep what decoded before it
    }
    // Whole frames only.
    out->samples.resize(out->samples.size() - out->samples.size() % kMusicChannels);
    out->frames = int64_t(out->samples.size() / kMusicChannels);
    if (out->frames == 0) {
        reportError(error, errorSize, "music: \"%s\" holds no mp3 audio", path);
        return -1;
    }
    return 0;
}

}  // namespace

int decodeMusicFile(const char* path, DecodedMusic* out, char* error, size_t errorSize) {
    out->samples.clear();
    out->frames = 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reportError(error, errorSize, "music: cannot open \"%s\": %s", path, strerror(errno));
        return -1;
    }
    int status = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &status);
    int result = -1;
    if (decoder == nullptr || configureDecoder(decoder) != 0) {
        reportError(error, errorSize, "music: cannot start the mp3 decoder for \"%s\"", path);
    } else if (mpg123_open_fd(decoder, fd) != MPG123_OK) {
        reportError(error, errorSize, "music: \"%s\" is not a playable mp3 (%s)", path,
                    mpg123_strerror(decoder));
    } else {
        result = decodeOpened(decoder, path, out, error, errorSize);
        mpg123_close(decoder);
    }
    if (decoder != nullptr) mpg123_delete(decoder);
    close(fd);
    if (result != 0) {
        out->samples.clear();
        out->samples.shrink_to_fit();
        out->frames = 0;
    }
    return result;
}
