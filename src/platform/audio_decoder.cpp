#include "platform/audio_decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/error_text.h"

struct MusicDecoder {
    std::vector<unsigned char> file;  // the whole mp3, read once (a decoder from memory)
    size_t readAt = 0;                // the decoder's read position in `file`
    int fd = -1;                      // the mp3 read as it decodes (a decoder from the file)
    mpg123_handle* handle = nullptr;
    int64_t frames = 0;
    int64_t nextFrame = -1;  // where the decoder stands; -1 when unknown (after a damaged stretch)
};

namespace {

// Reads that return nothing in a row before a read gives up (the decoder
// reports progress this way only between formats).
const int kMaxEmptyReads = 8;

// The decoder's input: the file in memory, through read and lseek lookalikes.
mpg123_ssize_t readFromMemory(void* handle, void* buffer, size_t bytes) {
    MusicDecoder* decoder = static_cast<MusicDecoder*>(handle);
    size_t left = decoder->file.size() - decoder->readAt;
    size_t count = bytes < left ? bytes : left;
    if (count == 0) return 0;  // an empty file has no data pointer to copy from
    memcpy(buffer, decoder->file.data() + decoder->readAt, count);
    decoder->readAt += count;
    return mpg123_ssize_t(count);
}

off_t seekInMemory(void* handle, off_t offset, int whence) {
    MusicDecoder* decoder = static_cast<MusicDecoder*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) base = off_t(decoder->readAt);
    if (whence == SEEK_END) base = off_t(decoder->file.size());
    off_t target = base + offset;
    if (target < 0 || target > off_t(decoder->file.size())) return -1;
    decoder->readAt = size_t(target);
    return target;
}

// The decoder's input: the file itself, as it decodes.
mpg123_ssize_t readFromFile(void* handle, void* buffer, size_t bytes) {
    MusicDecoder* decoder = static_cast<MusicDecoder*>(handle);
    for (;;) {
        ssize_t got = read(decoder->fd, buffer, bytes);
        if (got >= 0 || errno != EINTR) return mpg123_ssize_t(got);
    }
}

off_t seekInFile(void* handle, off_t offset, int whence) {
    return lseek(static_cast<MusicDecoder*>(handle)->fd, offset, whence);
}

int openRegularFile(const char* path, int* fd, char* error, size_t errorSize) {
    *fd = open(path, O_RDONLY | O_CLOEXEC);
    if (*fd < 0) {
        reportError(error, errorSize, "music: cannot open \"%s\": %s", path, strerror(errno));
        return -1;
    }
    struct stat info;
    if (fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reportError(error, errorSize, "music: \"%s\" is not a file", path);
        close(*fd);
        *fd = -1;
        return -1;
    }
    return 0;
}

int readWholeFile(const char* path, std::vector<unsigned char>* out, char* error, size_t errorSize) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reportError(error, errorSize, "music: cannot open \"%s\": %s", path, strerror(errno));
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) out->reserve(size_t(info.st_size));
    unsigned char chunk[64 * 1024];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            out->insert(out->end(), chunk, chunk + got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reportError(error, errorSize, "music: cannot read \"%s\": %s", path, strerror(errno));
            close(fd);
            return -1;
        }
        break;
    }
    close(fd);
    return 0;
}

// Fixed output: 44100 Hz, stereo, signed 16-bit, gapless; mono and other
// rates are converted by the decoder itself. Nothing is printed.
int configureDecoder(mpg123_handle* handle) {
    long flags = MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO;
    if (mpg123_param(handle, MPG123_ADD_FLAGS, flags, 0.0) != MPG123_OK) return -1;
    if (mpg123_format_none(handle) != MPG123_OK) return -1;
    if (mpg123_format(handle, kMusicRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return -1;
    return 0;
}

// Decodes into `bytes` until it is full, the piece ends or the data is bad;
// returns the bytes written.
size_t decodeInto(mpg123_handle* handle, unsigned char* bytes, size_t wanted) {
    size_t got = 0;
    int emptyReads = 0;
    while (got < wanted) {
        size_t done = 0;
        int status = mpg123_read(handle, bytes + got, wanted - got, &done);
        got += done;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;  // the end, or damage
        emptyReads = done == 0 ? emptyReads + 1 : 0;
        if (emptyReads > kMaxEmptyReads) break;
    }
    return got;
}

// The decoder opened on `decoder->file`: its exact length, and proof that
// its first frame decodes.
int startDecoding(MusicDecoder* decoder, const char* path, char* error, size_t errorSize) {
    int status = MPG123_OK;
    decoder->handle = mpg123_new(nullptr, &status);
    const bool fromFile = decoder->fd >= 0;
    if (decoder->handle == nullptr || configureDecoder(decoder->handle) != 0 ||
        mpg123_replace_reader_handle(decoder->handle, fromFile ? readFromFile : readFromMemory,
                                     fromFile ? seekInFile : seekInMemory, nullptr) != MPG123_OK) {
        reportError(error, errorSize, "music: cannot start the mp3 decoder for \"%s\"", path);
        return -1;
    }
    unsigned char probe[4 * 1152];
    if (mpg123_open_handle(decoder->handle, decoder) != MPG123_OK ||
        decodeInto(decoder->handle, probe, sizeof probe) == 0) {
        reportError(error, errorSize, "music: \"%s\" is not a playable mp3 (%s)", path,
                    mpg123_strerror(decoder->handle));
        return -1;
    }
    // A full scan of the frames gives the exact gapless length.
    off_t length = mpg123_scan(decoder->handle) == MPG123_OK ? mpg123_length(decoder->handle) : -1;
    if (length <= 0 || mpg123_seek(decoder->handle, 0, SEEK_SET) != 0) {
        reportError(error, errorSize, "music: \"%s\" holds no mp3 audio", path);
        return -1;
    }
    decoder->frames = int64_t(length);
    decoder->nextFrame = 0;
    return 0;
}

}  // namespace

int openMusicDecoder(const char* path, MusicDecoder** out, char* error, size_t errorSize) {
    *out = nullptr;
    MusicDecoder* decoder = new MusicDecoder;
    if (readWholeFile(path, &decoder->file, error, errorSize) != 0 ||
        startDecoding(decoder, path, error, errorSize) != 0) {
        closeMusicDecoder(decoder);
        return -1;
    }
    *out = decoder;
    return 0;
}

int openMusicFileDecoder(const char* path, MusicDecoder** out, char* error, size_t errorSize) {
    *out = nullptr;
    MusicDecoder* decoder = new MusicDecoder;
    if (openRegularFile(path, &decoder->fd, error, errorSize) != 0 ||
        startDecoding(decoder, path, error, errorSize) != 0) {
        closeMusicDecoder(decoder);
        return -1;
    }
    *out = decoder;
    return 0;
}

int64_t musicDecoderFrames(const MusicDecoder* decoder) { return decoder->frames; }

int64_t readMusicFrames(MusicDecoder* decoder, int64_t first, int16_t* out, int64_t frames) {
    if (first < 0) return 0;
    int64_t count = decoder->frames - first < frames ? decoder->frames - first : frames;
    if (count <= 0) return 0;
    if (first != decoder->nextFrame) {
        off_t landed = mpg123_seek(decoder->handle, off_t(first), SEEK_SET);
        decoder->nextFrame = landed == off_t(first) ? first : -1;
    }
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t wanted = size_t(count) * kMusicFrameBytes;
    size_t got = decoder->nextFrame == first ? decodeInto(decoder->handle, bytes, wanted) : 0;
    got -= got % kMusicFrameBytes;
    memset(bytes + got, 0, wanted - got);
    // After a shortfall the decoder's place is unknown: the next read seeks.
    decoder->nextFrame = got == wanted ? first + count : -1;
    return count;
}

void closeMusicDecoder(MusicDecoder* decoder) {
    if (decoder == nullptr) return;
    if (decoder->handle != nullptr) {
        mpg123_close(decoder->handle);
        mpg123_delete(decoder->handle);
    }
    if (decoder->fd >= 0) close(decoder->fd);
    delete decoder;
}
