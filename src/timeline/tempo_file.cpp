/*
 * Reads and writes the tempo file as line-oriented text. parseTempoText cuts each line at "#",
 * takes a name and exactly one value, and records the line each setting came from. It then checks
 * beats a bar and the whole tempo through checkTempo without moving the offset, reporting the
 * setting's own line. readTempoFile reads at most one buffer past kMaxTempoBytes before parsing.
 * writeTempoFile writes tempoText through replaceFile, and exactText makes the numbers read back
 * as the same doubles.
 */
#include "timeline/tempo_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "timeline/file_replace.h"

namespace {

// The longest tempo file read; anything longer is no tempo file.
const long kMaxTempoBytes = 64 * 1024;

// Always -1, so a caller can return it directly; `why` may be null.
int refuse(std::string* why, int line, const std::string& reason) {
    if (why) *why = "line " + std::to_string(line) + ": " + reason;
    return -1;
}

// The shortest text that reads back as the same double.
std::string exactText(double value) {
    char text[40];
    // Tries 6 significant digits first and adds one until strtod gives the value back; 17 always
    // round-trips a double, so 120 prints as "120" and 0.1 as "0.1".
    for (int digits = 6; digits <= 17; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// A setting seen, with the line it was on (0: not given).
struct Seen {
    double value = 0;
    int line = 0;
};

}  // namespace

int parseTempoText(const std::string& text, double musicLength, Tempo* tempo, std::string* why) {
    Seen bpm, offset, beatsPerBar;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        std::istringstream words(line);
        std::string name, value, extra;
        // A line with no word, blank or a comment only, is skipped.
        if (!(words >> name)) continue;
        if (!(words >> value)) return refuse(why, number, "\"" + name + "\" has no value");
        if (words >> extra) return refuse(why, number, "more than one value after \"" + name + "\"");
        Seen* setting = name == "bpm" ? &bpm : name == "offset" ? &offset : name == "beats-per-bar" ? &beatsPerBar : nullptr;
        if (!setting) return refuse(why, number, "unknown setting \"" + name + "\"");
        // A nonzero line marks a setting already seen, which is why line numbers start at 1.
        if (setting->line) return refuse(why, number, name + " given twice");
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // end must reach the value's end, so "120bpm" fails; "inf" and "nan" parse but are refused
        // as not finite.
        if (*end != '\0' || !std::isfinite(v)) return refuse(why, number, name + " \"" + value + "\" is not a number");
        setting->value = v;
        setting->line = number;
    }
    if (!bpm.line) {
        if (why) *why = "no \"bpm\" line";
        return -1;
    }
    // A number that is no whole one never becomes a Tempo's beats a bar.
    if (beatsPerBar.line) {
        if (const char* problem = beatsPerBarProblem(beatsPerBar.value))
            return refuse(why, beatsPerBar.line, "beats-per-bar " + exactText(beatsPerBar.value) + " " + problem);
    }
    Tempo read;
    read.bpm = bpm.value;
    // The whole-number check above makes this cast exact.
    if (beatsPerBar.line) read.beatsPerBar = (int)beatsPerBar.value;
    if (offset.line) read.offset = offset.value;
    // The editor's own check: what it saves, this reads.
    const TempoCheck check = checkTempo(read, musicLength, false);
    switch (check.refused) {
    case TempoSetting::None:
        break;
    case TempoSetting::Bpm:
        return refuse(why, bpm.line, "bpm " + exactText(bpm.value) + " " + check.problem);
    case TempoSetting::BeatsPerBar:
        return refuse(why, beatsPerBar.line, "beats-per-bar " + exactText(beatsPerBar.value) + " " + check.problem);
    case TempoSetting::Offset:
        return refuse(why, offset.line, "offset " + exactText(offset.value) + " " + check.problem);
    }
    *tempo = check.tempo;
    return 0;
}

std::string tempoText(const Tempo& tempo) {
    return "# The piece's tempo: beats a minute, the first downbeat in seconds, beats a bar.\n"
           "bpm " + exactText(tempo.bpm) + "\noffset " + exactText(tempo.offset) + "\nbeats-per-bar " +
           std::to_string(tempo.beatsPerBar) + "\n";
}

int readTempoFile(const char* path, double musicLength, Tempo* tempo, std::string* why) {
    struct stat st;
    // Only a missing file means no tempo; any other stat failure goes on to openRegularFile.
    if (stat(path, &st) != 0 && errno == ENOENT) return 0;
    FILE* file = openRegularFile(path, why);
    if (!file) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && (long)text.size() <= kMaxTempoBytes) text.append(buffer, n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        if (why) *why = "could not be read";
        return -1;
    }
    if ((long)text.size() > kMaxTempoBytes) {
        if (why) *why = "is too long for a tempo file";
        return -1;
    }
    // A parse failure is -1 with parseTempoText's reason in `why`; success is 1.
    return parseTempoText(text, musicLength, tempo, why) == 0 ? 1 : -1;
}

int writeTempoFile(const char* path, const Tempo& tempo, std::string* why) {
    const std::string text = tempoText(tempo);
    return replaceFile(
        path,
        [&text](FILE* file) {
            fputs(text.c_str(), file);
            // ferror reports a failed write to replaceFile as -1.
            return ferror(file) ? -1 : 0;
        },
        why);
}
