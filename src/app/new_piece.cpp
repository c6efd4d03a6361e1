#include "app/new_piece.h"

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/tempo_detection.h"
#include "app/piece_template.h"
#include "common/error_text.h"
#include "platform/audio_decoder.h"
#include "platform/file_list.h"
#include "platform/music_convert.h"
#include "timeline/detected_tempo.h"
#include "timeline/overlays_file.h"
#include "timeline/script_file.h"
#include "timeline/tempo_file.h"
#include "timeline/timeline.h"

#ifndef PD_LAME_OPTIONS
#error "PD_LAME_OPTIONS: the build's lame options (src/app/CMakeLists.txt)"
#endif

namespace {

enum { kExitMade = 0, kExitFailed = 1, kExitRefused = 2 };

// Below this the detection's word is worth checking by ear.
const double kLowConfidence = 0.5;

int refuse(const std::string& why) {
    std::fprintf(stderr, "particle-demo -new: %s\n", why.c_str());
    return kExitRefused;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "particle-demo -new: %s; nothing was made\n", why.c_str());
    return kExitFailed;
}

bool asksForNewPiece(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-new") == 0) return true;
    return false;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isEmptyFolder(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (!folder) return false;
    bool empty = true;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(folder);
    return empty;
}

// mkdir -p: 0, or -1 with errno.
int makeFolders(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : (errno = ENOTDIR, -1);
    const std::string parent = parentOf(path);
    if (parent != path && makeFolders(parent) != 0) return -1;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : -1;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

bool copyFile(const std::string& from, const std::string& to, std::string* why) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        *why = "cannot read \"" + from + "\": " + std::strerror(errno);
        return false;
    }
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        *why = "cannot write \"" + to + "\": " + std::strerror(errno);
        std::fclose(in);
        return false;
    }
    char buffer[1 << 16];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) ok = false;
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    if (!ok) *why = "cannot copy \"" + from + "\" to \"" + to + "\"";
    return ok;
}

bool writeText(const std::string& path, const std::string& text, std::string* why) {
    FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) *why = "cannot write \"" + path + "\": " + std::strerror(errno);
    return ok;
}

// What mkdir gives a folder under this process's umask.
mode_t folderMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0777 & ~mask;
}

bool endsWithMp3(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = (char)std::tolower((unsigned char)c);
    return end == ".mp3";
}

// The music's exact length, as the player reads it; -1 when it does not read.
double musicSeconds(const std::string& path, std::string* why) {
    static ErrorText error;
    MusicDecoder* decoder = nullptr;
    if (openMusicDecoder(path.c_str(), &decoder, error, sizeof error) != 0) {
        *why = error;
        return -1.0;
    }
    const double bytes = (double)musicDecoderFrames(decoder) * kMusicFrameBytes;
    closeMusicDecoder(decoder);
    return bytes / (double(kMusicRate) * kMusicFrameBytes);
}

// The demo's files a piece starts from: every file of shaders/, the PNGs of textures/, the value names.
bool copyDemoFiles(const std::string& demo, const std::string& work, std::string* why) {
    const struct {
        const char* folder;
        const char* pattern;
    } kinds[] = {{"shaders", "/shaders/*"}, {"textures", "/textures/*.png"}};
    for (const auto& kind : kinds) {
        if (mkdir((work + "/" + kind.folder).c_str(), 0777) != 0) {
            *why = "cannot make \"" + work + "/" + kind.folder + "\": " + std::strerror(errno);
            return false;
        }
        for (const std::string& name : listFiles((demo + kind.pattern).c_str()))
            if (!copyFile(demo + "/" + kind.folder + "/" + name, work + "/" + kind.folder + "/" + name, why))
                return false;
    }
    const std::string names = demo + "/value-names.txt";
    return !isRegularFile(names.c_str()) || copyFile(names, work + "/value-names.txt", why);
}

struct Made {
    bool converted = false;
    double seconds = 0;
    bool heard = false;
    Tempo tempo;
    double confidence = 0;
    std::string notHeard;
    Overlays overlays;
};

// Everything into `work`; false with why.
bool makePiece(const std::string& music, const std::string& demo, const std::string& work, Made* made,
               std::string* why) {
    static ErrorText error;
    const std::string mp3 = work + "/music.mp3";
    if (endsWithMp3(music)) {
        if (musicSeconds(music, why) < 0) return false;
        if (!copyFile(music, mp3, why)) return false;
    } else {
        if (convertMusicToMp3(music.c_str(), (work + "/.music.wav").c_str(), mp3.c_str(), PD_LAME_OPTIONS, error,
                              sizeof error) != 0) {
            *why = std::string("\"") + music + "\": " + error;
            return false;
        }
        made->converted = true;
    }
    made->seconds = musicSeconds(mp3, why);
    if (made->seconds <= 0) {
        if (why->empty()) *why = "\"" + music + "\" holds no sound";
        return false;
    }

    TempoDetection detection;
    if (detectTempo(mp3.c_str(), nullptr, &detection, error, sizeof error) == 0) {
        made->heard = true;
        made->tempo = proposedTempo(detection, Tempo());
        made->confidence = detection.confidence;
        char confidence[96];
        std::snprintf(confidence, sizeof confidence, "# confidence %.2f (heard by particle-demo -new)\n",
                      detection.confidence);
        if (!writeText(work + "/tempo.txt", tempoText(made->tempo) + confidence, why)) return false;
    } else {
        made->notHeard = error;
    }

    if (!copyDemoFiles(demo, work, why)) return false;
    timeLine.keyframes.clear();
    appendDefaultKeyframes((float)made->seconds);
    if (saveScriptFile((work + "/script.txt").c_str(), why) != 0) return false;
    made->overlays = overlaysForLength(made->seconds);
    return writeText(work + "/overlays.txt", overlaysText(made->overlays), why);
}

void sayMade(const std::string& dir, const std::string& music, const std::string& demo, const Made& made) {
    std::printf("made the piece \"%s\" for \"%s\":\n", dir.c_str(), music.c_str());
    std::printf("  music.mp3       %s, %.2f s\n", made.converted ? "converted by ffmpeg and lame" : "copied as it is",
                made.seconds);
    if (made.heard) {
        std::printf("  tempo.txt       %.3f bpm, first beat at %.3f s, %d beats a bar (heard; confidence %.2f%s)\n",
                    made.tempo.bpm, made.tempo.offset, made.tempo.beatsPerBar, made.confidence,
                    made.confidence < kLowConfidence ? ": low, check the grid in the editor's Track Window" : "");
    } else {
        std::printf("  tempo.txt       not made: %s; the shaders beat at 120 bpm from 0 s until a tempo is set\n",
                    made.notHeard.c_str());
    }
    std::printf("  script.txt      two keyframes, at 0 s and at the music's end, %.2f s\n", (double)(float)made.seconds);
    std::printf("  overlays.txt    credits at %.3f s and %.3f s, the vignette settled at %.3f s\n",
                made.overlays.codeCredit, made.overlays.musicCredit, made.overlays.vignetteSettled);
    std::printf("  shaders/, textures/, value-names.txt   the demo's, from %s\n", demo.c_str());
    std::printf("Play it with ./run.sh %s, edit it with ./run.sh -editor %s (or, in the folder, particle-demo [-editor]).\n",
                dir.c_str(), dir.c_str());
    std::fflush(stdout);
}

}  // namespace

int newPieceMain(int argc, const char* const* argv) {
    if (!asksForNewPiece(argc, argv)) return -1;
    if (argc != 4 || std::strcmp(argv[1], "-new") != 0)
        return refuse("usage: particle-demo -new DIR MUSIC (it takes no other arguments)");
    const std::string dir = withoutTrailingSlashes(argv[2]);
    const std::string music = argv[3];
    if (dir.empty()) return refuse("DIR is empty");
    struct stat st;
    const bool exists = stat(dir.c_str(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode)) return refuse("\"" + dir + "\" is a file, not a folder");
    if (exists && !isEmptyFolder(dir))
        return refuse("\"" + dir + "\" is not empty: a new piece gets a new folder (an existing one is left alone)");
    if (!isRegularFile(music.c_str())) return refuse("\"" + music + "\" is no music file");

    std::string looked;
    const std::string demo = findDemoFolder(&looked);
    if (demo.empty()) return fail("the demo's files (shaders/main.gprg) are not where the program looked:\n" + looked);

    const std::string parent = parentOf(dir);
    if (makeFolders(parent) != 0) return fail("cannot make \"" + parent + "\": " + std::strerror(errno));
    std::string work = parent + "/." + nameOf(dir) + ".new-XXXXXX";
    if (!mkdtemp(&work[0])) return fail("cannot make a folder in \"" + parent + "\": " + std::strerror(errno));

    Made made;
    std::string why;
    if (!makePiece(music, demo, work, &made, &why)) {
        removeTree(work);
        return fail(why);
    }
    // The finished piece takes its name at once (over an empty folder too).
    chmod(work.c_str(), folderMode());  // mkdtemp made it the owner's alone
    if (rename(work.c_str(), dir.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        removeTree(work);
        return fail("cannot name the piece \"" + dir + "\": " + reason);
    }
    sayMade(dir, music, demo, made);
    return kExitMade;
}
