// Music conversion through ffmpeg and lame: see music_convert.h.
#include "platform/music_convert.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_text.h"

extern char** environ;

namespace {

// The last non-empty line a program wrote into its log.
std::string lastWord(int log) {
    std::string text;
    char buffer[4096];
    // The child's writes moved the shared file offset to the end, so reading starts again from the
    // front; a failed seek leaves the word empty.
    if (lseek(log, 0, SEEK_SET) == 0) {
        ssize_t n;
        while ((n = read(log, buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // Trailing newlines, returns and spaces go first, so a log ending "warning\nbad header\n"
    // yields "bad header".
    const size_t start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

// Runs `arguments` to its end; 0, or -1 with why in `error`.
int runTool(const char* step, std::vector<std::string> arguments, char* error, size_t errorSize) {
    // The temporary file has no name, so the duplicate alone keeps it open after fclose; without
    // it the child's standard error is left as inherited.
    FILE* logFile = tmpfile();
    const int log = logFile ? dup(fileno(logFile)) : -1;
    if (logFile) fclose(logFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (log >= 0) posix_spawn_file_actions_adddup2(&actions, log, 2);
    // Closing from 3 up runs after the dup2 onto 2, so the child keeps its log on standard error
    // but no other descriptor of this process.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv;
    // The pointers reach into `arguments`, which is taken by value and lives until the spawn
    // returns.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up on PATH, and a failure comes back as an error number, not in errno.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        reportError(error, errorSize, "%s: cannot run %s: %s (it comes with the %s package)", step, argv[0],
                    strerror(failed), argv[0]);
        if (log >= 0) close(log);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The log is read only once the child has ended, so everything it wrote is there.
    const std::string word = log >= 0 ? lastWord(log) : "";
    if (log >= 0) close(log);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    if (WIFSIGNALED(status)) {
        reportError(error, errorSize, "%s: %s was ended by signal %d", step, argv[0], WTERMSIG(status));
    } else {
        reportError(error, errorSize, "%s: %s failed (exit status %d)%s%s", step, argv[0], WEXITSTATUS(status),
                    word.empty() ? "" : ": ", word.c_str());
    }
    return -1;
}

}  // namespace

int convertMusicToMp3(const char* source, const char* wavPath, const char* mp3Path, const char* lameOptions,
                      char* error, size_t errorSize) {
    // Only ffmpeg gets the "file:" prefix; lame below takes the bare paths.
    std::string sourceName = std::string("file:") + source;
    std::string wavName = std::string("file:") + wavPath;
    // The first audio stream, as the player plays it: 44.1 kHz, 16-bit, stereo.
    int result = runTool("decoding the music",
                         {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", sourceName, "-map",
                          "0:a:0", "-vn", "-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le", "-f", "wav", wavName},
                         error, errorSize);
    if (result == 0) {
        std::vector<std::string> lame = {"lame"};
        // The options are split on any whitespace; an empty string adds none, leaving lame with
        // just the two paths.
        std::istringstream words(lameOptions);
        std::string word;
        while (words >> word) lame.push_back(word);
        lame.push_back(wavPath);
        lame.push_back(mp3Path);
        result = runTool("encoding the mp3", lame, error, errorSize);
    }
    // This runs even when decoding failed, so no WAV ffmpeg started is left behind.
    unlink(wavPath);
    return result;
}
