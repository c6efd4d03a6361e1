// The video pipe on ffmpeg: see video_pipe.h.
#include "platform/video_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/error_text.h"

extern char** environ;

namespace {

// Big enough for a good part of a frame per system call; the kernel may cap it.
const int kPipeBytes = 1 << 20;

// ffmpeg gets the temporary file as this descriptor and opens it by its
// /proc name, which is the file itself whatever its name now points at.
// A seekable file, as the index at the front needs. The lossless copy, when
// there is one, comes as the next descriptor.
const int kOutputDescriptor = 3;
const char* const kOutputName = "/proc/self/fd/3";
const int kCopyDescriptor = 4;
const char* const kCopyName = "/proc/self/fd/4";

void append(std::vector<std::string>* to, const std::vector<std::string>& more) {
    to->insert(to->end(), more.begin(), more.end());
}

// Every frame a key frame, the colours as drawn (alpha kept, only the byte
// order changes).
const std::vector<std::string> kLosslessVideo = {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "4",
                                                 "-pix_fmt", "bgra"};

// The sound track from the music, encoded once over the whole video; silence
// after the music, so that the pictures decide where the file ends. Where the
// video's length is known, the sound is cut to it exactly: then a video made
// from frames and one joined from parts (where ffmpeg's -shortest lets more
// sound through) get the very same sound track.
std::vector<std::string> soundTrack(const char* input, const char* codec, double seconds) {
    std::string filter = "apad";
    if (seconds > 0.0) {
        char length[32];
        std::snprintf(length, sizeof length, "%.6f", seconds);
        filter = std::string("apad=whole_dur=") + length + ",atrim=end=" + length;
    }
    std::vector<std::string> arguments = {"-map", std::string(input) + ":a:0", "-af", filter, "-c:a", codec};
    if (std::strcmp(codec, "aac") == 0) append(&arguments, {"-b:a", "192k"});
    return arguments;
}

// The settings ffmpeg gets. "file:" makes every name a plain file, whatever
// it looks like ("pipe:1", "http:..."); the frames come on standard input.
std::vector<std::string> ffmpegArguments(const VideoPipeSettings& settings) {
    const bool joining = !settings.partsList.empty();
    const bool soundMadeApart = joining && !settings.lossless && !settings.joinSoundPath.empty();
    const bool sound = !soundMadeApart && (joining || settings.soundOnly || (settings.withSound && !settings.lossless));
    const bool copy = !joining && !settings.lossless && !settings.losslessCopyPath.empty();
    const std::string output = std::string("file:") + kOutputName;
    std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    char audioStart[32];
    std::snprintf(audioStart, sizeof audioStart, "%.6f", settings.audioStartSeconds);
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    if (joining) {
        // the parts, one after another, their packets as they are (without
        // auto_convert the demuxer would put the headers in every key frame)
        append(&arguments, {"-f", "concat", "-safe", "0", "-auto_convert", "0", "-i", "file:" + settings.partsList});
        if (soundMadeApart) append(&arguments, {"-i", "file:" + settings.joinSoundPath});
    } else if (!settings.soundOnly) {
        // the frames: raw RGBA, bottom row first
        append(&arguments, {"-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-framerate",
                            std::to_string(settings.fps), "-i", "pipe:0"});
    }
    // the sound track, from the time of the first frame
    if (sound) append(&arguments, {"-ss", audioStart, "-i", "file:" + settings.audioPath});
    if (settings.soundOnly) {
        append(&arguments, soundTrack("0", "aac", settings.seconds));
        append(&arguments, {"-f", "mp4", output});
        return arguments;
    }

    if (joining) {
        // The coded pictures as they are. The concat demuxer gives each part
        // its place from the durations in the list; lossless parts come in
        // Matroska's whole milliseconds, so their times are set again as a
        // one-run lossless video rounds them.
        append(&arguments, {"-map", "0:v:0", "-c:v", "copy"});
        if (settings.lossless) {
            append(&arguments, {"-bsf:v", "setts=ts=round(N/(" + std::to_string(settings.fps) + "*TB))"});
            append(&arguments, soundTrack("1", "flac", settings.seconds));
            append(&arguments, {"-shortest"});
            append(&arguments, {"-fflags", "+bitexact", "-f", "matroska", output});
        } else {
            if (soundMadeApart) {
                append(&arguments, {"-map", "1:a:0", "-c:a", "copy"});
            } else {
                append(&arguments, soundTrack("1", "aac", settings.seconds));
                append(&arguments, {"-shortest"});
            }
            append(&arguments, {"-movflags", "+faststart", "-f", "mp4", output});
        }
        return arguments;
    }
    if (settings.lossless) {
        append(&arguments, {"-map", "0:v:0", "-vf", "vflip"});
        append(&arguments, kLosslessVideo);
        append(&arguments, {"-f", "matroska", output});
        return arguments;
    }
    // The picture the right way up; with a lossless copy, the same upright
    // frames go to both encoders.
    if (copy) {
        append(&arguments, {"-filter_complex", "[0:v]vflip,split=2[video][copy]", "-map", "[video]"});
    } else {
        append(&arguments, {"-map", "0:v:0", "-vf", "vflip"});
    }
    append(&arguments, videoEncoderArguments(true));
    if (sound) {
        append(&arguments, soundTrack("1", "aac", settings.seconds));
        append(&arguments, {"-shortest", "-movflags", "+faststart"});
    }
    append(&arguments, {"-f", "mp4", output});
    if (copy) {
        append(&arguments, {"-map", "[copy]"});
        append(&arguments, kLosslessVideo);
        append(&arguments, {"-f", "matroska", std::string("file:") + kCopyName});
    }
    return arguments;
}

void replaceAll(std::string* text, const std::string& from, const std::string& to) {
    size_t found = text->find(from);
    while (found != std::string::npos) {
        text->replace(found, from.size(), to);
        found = text->find(from, found + to.size());
    }
}

// The last non-empty line ffmpeg wrote, in the names the user knows: the
// output's instead of the temporary file's, and no "file:" prefixes.
std::string lastLogLine(const VideoPipe& pipe) {
    const int log = pipe.log;
    std::string text;
    char buffer[4096];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(log, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, (size_t)n);
        at += n;
    }
    std::string line;
    size_t end = text.size();
    while (end > 0 && line.empty()) {
        size_t start = text.find_last_of("\r\n", end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        line = text.substr(start, end - start);
        end = start > 0 ? start - 1 : 0;
    }
    replaceAll(&line, std::string("file:") + kOutputName, pipe.outputPath);
    replaceAll(&line, kOutputName, pipe.outputPath);
    if (!pipe.copyPath.empty()) {
        replaceAll(&line, std::string("file:") + kCopyName, pipe.copyPath);
        replaceAll(&line, kCopyName, pipe.copyPath);
    }
    replaceAll(&line, "file:" + pipe.audioPath, pipe.audioPath);
    return line;
}

void closeLog(VideoPipe* pipe) {
    if (pipe->log >= 0) close(pipe->log);
    pipe->log = -1;
}

// True while a temporary name still is the file made for it.
bool temporaryNameIsOurs(int file, const std::string& temporaryPath) {
    struct stat named, made;
    return file >= 0 && fstat(file, &made) == 0 && lstat(temporaryPath.c_str(), &named) == 0 &&
           named.st_dev == made.st_dev && named.st_ino == made.st_ino;
}

bool temporaryNameIsOurs(const VideoPipe& pipe) { return temporaryNameIsOurs(pipe.file, pipe.temporaryPath); }

void closeFile(int* file) {
    if (*file >= 0) close(*file);
    *file = -1;
}

void closeTemporaryFiles(VideoPipe* pipe) {
    closeFile(&pipe->file);
    closeFile(&pipe->copyFile);
}

// Removes the temporary files (never what another put at their names) and
// closes them.
void dropTemporaryFiles(VideoPipe* pipe) {
    if (temporaryNameIsOurs(*pipe)) unlink(pipe->temporaryPath.c_str());
    if (temporaryNameIsOurs(pipe->copyFile, pipe->copyTemporaryPath)) unlink(pipe->copyTemporaryPath.c_str());
    closeTemporaryFiles(pipe);
}

// Makes a temporary file beside `outputPath`: a new file, exclusively, never
// through a link; a name that exists, whatever it is, is passed over for the
// next one. The descriptor, or -1 with errno set.
int createTemporaryFile(const std::string& outputPath, std::string* temporaryPath) {
    const int kAttempts = 100;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        *temporaryPath = videoTemporaryPath(outputPath, (int)getpid(), attempt);
        int file = open(temporaryPath->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) return file;
    }
    errno = EEXIST;
    return -1;
}

// Ends ffmpeg's input and waits for it: 0 when it finished the temporary
// file, else -1 with its last word.
int finishVideo(VideoPipe* pipe, char* error, size_t errorSize) {
    if (pipe->input >= 0) close(pipe->input);
    pipe->input = -1;
    int status = 0;
    if (pipe->pid > 0) {
        while (waitpid(pipe->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pipe->pid = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    std::string line = pipe->log >= 0 ? lastLogLine(*pipe) : "";
    if (WIFSIGNALED(status)) {
        reportError(error, errorSize, "ffmpeg was ended by signal %d while writing \"%s\"", WTERMSIG(status),
                    pipe->outputPath.c_str());
    } else {
        reportError(error, errorSize, "ffmpeg failed (exit status %d) writing \"%s\"%s%s", WEXITSTATUS(status),
                    pipe->outputPath.c_str(), line.empty() ? "" : ": ", line.c_str());
    }
    return -1;
}

// Renames the finished temporary file to the first free partial name; the
// kernel refuses a taken name, so no file is ever replaced.
int moveToFreeName(VideoPipe* pipe, std::string* keptPath, char* error, size_t errorSize) {
    if (!temporaryNameIsOurs(*pipe)) {
        reportError(error, errorSize, "the temporary file beside \"%s\" was replaced while ffmpeg wrote it",
                    pipe->outputPath.c_str());
        return -1;
    }
    const int kAttempts = 100;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::string path = videoPartialPath(pipe->outputPath, attempt);
        int moved = renameat2(AT_FDCWD, pipe->temporaryPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            // A file system without that rename: a new hard link is refused on a taken name too.
            moved = link(pipe->temporaryPath.c_str(), path.c_str());
            if (moved == 0) unlink(pipe->temporaryPath.c_str());
        }
        if (moved == 0) {
            *keptPath = path;
            return 0;
        }
        if (errno != EEXIST) {
            reportError(error, errorSize, "cannot write \"%s\": %s", path.c_str(), strerror(errno));
            return -1;
        }
    }
    reportError(error, errorSize, "cannot keep the frames beside \"%s\": %d partial files are there already",
                pipe->outputPath.c_str(), kAttempts);
    return -1;
}

}  // namespace

std::vector<std::string> videoEncoderArguments(bool pinned) {
    // veryfast keeps the encoder well behind the renderer in cost; crf 18 looks clean on the points
    std::vector<std::string> arguments = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"};
    // x264's output follows its thread count and, by default, the CPU's code
    // paths. Pinned: four frame threads wherever it runs, its CPU-independent
    // algorithms (the same stream as with no assembly at all, at the
    // assembly's speed), and headers that do not depend on the content, so
    // that parts encoded apart join into one stream.
    if (pinned) append(&arguments, {"-x264-params", "threads=4:cpu-independent=1:stitchable=1"});
    append(&arguments, {"-pix_fmt", "yuv420p"});
    return arguments;
}

std::string videoTemporaryPath(const std::string& outputPath, int processId, int attempt) {
    size_t slash = outputPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : outputPath.substr(0, slash);
    std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
    if (folder.empty()) folder = "/";  // an output at the root: "/name"
    else folder += "/";
    std::string unique = std::to_string(processId);
    if (attempt > 1) unique += "-" + std::to_string(attempt);
    return folder + "." + name + "." + unique + ".part";
}

int openVideoPipe(VideoPipe* pipe, const VideoPipeSettings& settings, char* error, size_t errorSize) {
    pipe->pid = 0;
    pipe->input = -1;
    pipe->log = -1;
    pipe->file = -1;
    pipe->copyFile = -1;
    pipe->outputPath = settings.outputPath;
    pipe->audioPath = settings.audioPath;
    pipe->copyPath = settings.lossless || !settings.partsList.empty() ? "" : settings.losslessCopyPath;

    // Made here first, so that a folder that takes no file is told at once
    // (ffmpeg itself opens its output only once frames arrive).
    pipe->file = createTemporaryFile(pipe->outputPath, &pipe->temporaryPath);
    if (pipe->file < 0) {
        reportError(error, errorSize, "cannot write \"%s\": %s", settings.outputPath.c_str(), strerror(errno));
        return -1;
    }
    if (!pipe->copyPath.empty()) {
        pipe->copyFile = createTemporaryFile(pipe->copyPath, &pipe->copyTemporaryPath);
        if (pipe->copyFile < 0) {
            reportError(error, errorSize, "cannot write \"%s\": %s", pipe->copyPath.c_str(), strerror(errno));
            dropTemporaryFiles(pipe);
            return -1;
        }
    }

    // ffmpeg's messages go to an unlinked file, read back only if it fails.
    FILE* log = tmpfile();
    if (log) {
        pipe->log = fcntl(fileno(log), F_DUPFD_CLOEXEC, 3);
        fclose(log);
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        reportError(error, errorSize, "cannot make a pipe for ffmpeg: %s", strerror(errno));
        closeLog(pipe);
        dropTemporaryFiles(pipe);
        return -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (pipe->log >= 0) posix_spawn_file_actions_adddup2(&actions, pipe->log, 2);
    posix_spawn_file_actions_adddup2(&actions, pipe->file, kOutputDescriptor);
    if (pipe->copyFile >= 0) posix_spawn_file_actions_adddup2(&actions, pipe->copyFile, kCopyDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, kCopyDescriptor + 1);

    // Its own process group (Ctrl+C is ours to handle), the usual signals
    // back to their defaults, nothing blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<std::string> arguments = ffmpegArguments(settings);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[0]);
    if (failed != 0) {
        reportError(error, errorSize, "cannot run ffmpeg: %s (it comes with the ffmpeg package)", strerror(failed));
        close(fds[1]);
        closeLog(pipe);
        dropTemporaryFiles(pipe);
        return -1;
    }
    fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe only costs more system calls
    pipe->pid = pid;
    pipe->input = fds[1];
    return 0;
}

int writeVideoFrame(VideoPipe* pipe, const void* pixels, size_t bytes) {
    const char* at = (const char*)pixels;
    while (bytes > 0) {
        ssize_t written = write(pipe->input, at, bytes);
        if (written < 0) {
            if (errno == EINTR) continue;
            return -1;  // EPIPE: ffmpeg is gone
        }
        at += written;
        bytes -= (size_t)written;
    }
    return 0;
}

int closeVideoPipe(VideoPipe* pipe, char* error, size_t errorSize) {
    int result = finishVideo(pipe, error, errorSize);
    if (result == 0 && !temporaryNameIsOurs(*pipe)) {
        reportError(error, errorSize, "the temporary file beside \"%s\" was replaced while ffmpeg wrote it",
                    pipe->outputPath.c_str());
        result = -1;
    }
    if (result == 0 && pipe->copyFile >= 0 && !temporaryNameIsOurs(pipe->copyFile, pipe->copyTemporaryPath)) {
        reportError(error, errorSize, "the temporary file beside \"%s\" was replaced while ffmpeg wrote it",
                    pipe->copyPath.c_str());
        result = -1;
    }
    // The copy first: when the output cannot take its name, the copy made
    // with it goes again, and both names are as they were before (the copy's
    // unless something stood there).
    bool copied = false;
    if (result == 0 && pipe->copyFile >= 0) {
        copied = rename(pipe->copyTemporaryPath.c_str(), pipe->copyPath.c_str()) == 0;
        if (!copied) {
            reportError(error, errorSize, "cannot write \"%s\": %s", pipe->copyPath.c_str(), strerror(errno));
            result = -1;
        }
    }
    if (result == 0 && rename(pipe->temporaryPath.c_str(), pipe->outputPath.c_str()) != 0) {
        reportError(error, errorSize, "cannot write \"%s\": %s", pipe->outputPath.c_str(), strerror(errno));
        if (copied) unlink(pipe->copyPath.c_str());
        result = -1;
    }
    if (result != 0) dropTemporaryFiles(pipe);  // never a half-written file
    closeTemporaryFiles(pipe);
    closeLog(pipe);
    return result;
}

std::string videoPartialPath(const std::string& outputPath, int attempt) {
    size_t slash = outputPath.rfind('/');
    size_t dot = outputPath.rfind('.');
    // A dot that starts the name (".mp4") or sits in a folder's name is no extension.
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) dot = outputPath.size();
    std::string mark = ".partial";
    if (attempt > 1) mark += "-" + std::to_string(attempt);
    return outputPath.substr(0, dot) + mark + outputPath.substr(dot);
}

int closeVideoPipeAside(VideoPipe* pipe, std::string* keptPath, char* error, size_t errorSize) {
    int result = finishVideo(pipe, error, errorSize);
    if (result == 0) result = moveToFreeName(pipe, keptPath, error, errorSize);
    if (result != 0) dropTemporaryFiles(pipe);
    // The copy is not kept: only the video cut short goes aside.
    if (temporaryNameIsOurs(pipe->copyFile, pipe->copyTemporaryPath)) unlink(pipe->copyTemporaryPath.c_str());
    closeTemporaryFiles(pipe);
    closeLog(pipe);
    return result;
}

void abandonVideoPipe(VideoPipe* pipe) {
    if (pipe->pid > 0) kill(pipe->pid, SIGTERM);
    if (pipe->input >= 0) close(pipe->input);
    pipe->input = -1;
    if (pipe->pid > 0) {
        int status = 0;
        while (waitpid(pipe->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pipe->pid = 0;
    dropTemporaryFiles(pipe);
    closeLog(pipe);
}

bool videoPipeEnded(const VideoPipe* pipe) {
    if (pipe->pid <= 0) return true;
    siginfo_t info = {};
    // WNOWAIT: the status stays for closeVideoPipe to collect.
    if (waitid(P_PID, (id_t)pipe->pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
    return info.si_pid == pipe->pid;
}

void interruptVideoPipe(const VideoPipe* pipe) {
    if (pipe->pid > 0) kill(pipe->pid, SIGKILL);
}
