#include "timeline/overlays_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "timeline/file_replace.h"

namespace {

// The longest overlays file read; anything longer is no overlays file.
const long kMaxOverlaysBytes = 64 * 1024;
const double kMaxVignetteStart = 1000.0;

// The shortest text that reads back as the same double.
std::string overlayNumber(double value) {
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

struct OverlaySetting {
    const char* name;
    double Overlays::*field;
    double lowest;       // allowed range; a bound of infinity: open on that side
    double highest;
    bool aboveLowest;    // the lowest itself is refused
    const char* range;   // as the message says it
};

const double kInfinity = HUGE_VAL;

const OverlaySetting kSettings[] = {
    {"code-credit", &Overlays::codeCredit, -kInfinity, kInfinity, false, "any time in seconds"},
    {"music-credit", &Overlays::musicCredit, -kInfinity, kInfinity, false, "any time in seconds"},
    {"vignette-start", &Overlays::vignetteStart, kVignetteFloor, kMaxVignetteStart, false, "0.5 to 1000"},
    {"vignette-settled", &Overlays::vignetteSettled, 0.0, kInfinity, true, "above 0 seconds"},
};
const int kSettingCount = sizeof kSettings / sizeof kSettings[0];

bool inRange(const OverlaySetting& s, double v) {
    if (!std::isfinite(v)) return false;
    if (s.aboveLowest ? !(v > s.lowest) : !(v >= s.lowest)) return false;
    return v <= s.highest;
}

double toMillisecond(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

VignetteFade vignetteFade(const Overlays& overlays) {
    // For 17 and 165 the divisor is 165 / 16.5 = 10 exactly.
    double span = overlays.vignetteStart - kVignetteFloor;
    double divisor = overlays.vignetteSettled / span;  // +inf for a start of 0.5: no fade
    return {(float)overlays.vignetteStart, (float)divisor};
}

void parseOverlaysText(const std::string& text, const char* name, Overlays* overlays,
                       std::vector<std::string>* problems) {
    int seenOn[kSettingCount] = {};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto say = [&](const std::string& why) {
        if (problems) problems->push_back(std::string(name) + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        std::istringstream words(line);
        std::string word, value, extra;
        if (!(words >> word)) continue;
        int index = -1;
        for (int i = 0; i < kSettingCount; ++i)
            if (word == kSettings[i].name) index = i;
        if (index < 0) {
            say("unknown setting \"" + word + "\" (known: code-credit, music-credit, vignette-start, vignette-settled)");
            continue;
        }
        const OverlaySetting& s = kSettings[index];
        const std::string shipped = "; " + word + " stays " + overlayNumber(Overlays().*s.field);
        if (seenOn[index]) {
            say(word + " given again (first on line " + std::to_string(seenOn[index]) + ", which counts)");
            continue;
        }
        if (!(words >> value)) {
            say("\"" + word + "\" has no value" + shipped);
            continue;
        }
        if (words >> extra) {
            say("more than one value after \"" + word + "\"" + shipped);
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(value.c_str(), &end);
        if (*end != '\0' || end == value.c_str() || !std::isfinite(v)) {
            say(word + " \"" + value + "\" is not a number" + shipped);
            continue;
        }
        if (!inRange(s, v)) {
            say(word + " " + value + " lies outside " + s.range + shipped);
            continue;
        }
        seenOn[index] = number;
        overlays->*s.field = v;
    }
}

int readOverlaysFile(const char* path, Overlays* overlays, std::vector<std::string>* problems) {
    struct stat st;
    if (stat(path, &st) != 0 && errno == ENOENT) return 0;
    std::string why;
    FILE* file = openRegularFile(path, &why);
    auto unreadable = [&](const std::string& reason) {
        if (problems) problems->push_back(std::string(path) + ": " + reason + "; the shipped overlays stay");
        return -1;
    };
    if (!file) return unreadable(why);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && (long)text.size() <= kMaxOverlaysBytes)
        text.append(buffer, n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) return unreadable("could not be read");
    if ((long)text.size() > kMaxOverlaysBytes) return unreadable("is too long for an overlays file");
    parseOverlaysText(text, path, overlays, problems);
    return 1;
}

std::string overlaysText(const Overlays& overlays) {
    return "# When the overlays show, in seconds of the music; a missing line keeps the shipped value.\n"
           "# The credits: code.png, then music.png, each for 5 s from its time.\n"
           "code-credit " + overlayNumber(overlays.codeCredit) + "\n"
           "music-credit " + overlayNumber(overlays.musicCredit) + "\n"
           "# The vignette: its level at 0 s (0.5 to 1000), and when its straight fade reaches 0.5,\n"
           "# where it stays.\n"
           "vignette-start " + overlayNumber(overlays.vignetteStart) + "\n"
           "vignette-settled " + overlayNumber(overlays.vignetteSettled) + "\n";
}

Overlays overlaysForLength(double musicSeconds) {
    const Overlays shipped;
    Overlays placed;
    const double fromEnd = musicSeconds - kShippedMusicSeconds;
    // A piece shorter than the credits' place: they start at 0 s, 3 s apart as shipped.
    const double late = std::max(0.0, -(shipped.codeCredit + fromEnd));
    placed.codeCredit = toMillisecond(shipped.codeCredit + fromEnd + late);
    placed.musicCredit = toMillisecond(shipped.musicCredit + fromEnd + late);
    placed.vignetteStart = shipped.vignetteStart;
    double settled = toMillisecond(shipped.vignetteSettled + fromEnd);
    if (!(settled >= musicSeconds * 0.5)) settled = toMillisecond(musicSeconds * 0.5);
    placed.vignetteSettled = std::max(settled, 0.001);
    return placed;
}
