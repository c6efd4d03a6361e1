#include "timeline/script_file.h"

#include <locale.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "timeline/file_replace.h"
#include "timeline/timeline.h"

namespace {

// Numbers in script files always use "."; switch this thread to the C locale
// for the duration of a read or write, whatever the process locale is.
class CLocaleScope {
public:
    CLocaleScope() : cLocale(newlocale(LC_ALL_MASK, "C", (locale_t)0)), previous(cLocale ? uselocale(cLocale) : (locale_t)0) {}
    ~CLocaleScope() {
        if (!cLocale) return;
        uselocale(previous);
        freelocale(cLocale);
    }

private:
    locale_t cLocale;
    locale_t previous;
};

// The smallest text of one complete keyframe: 19 one-digit numbers and 19 separators.
constexpr long kMinKeyframeBytes = 38;
// Room for short counts whose keyframes the file does not hold (e.g. "3\n" alone).
constexpr long kCountSlack = 1024;
// Cap for streams whose size cannot be known (pipes).
constexpr long kUnsizedStreamCap = 1 << 20;

// A count beyond what the file could hold would only exhaust memory, since the
// reader appends a keyframe per count before it scans; any count that matches
// the file's content stays below this bound.
long countCap(FILE* file) {
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return kUnsizedStreamCap;
    long end = ftell(file);
    fseek(file, here, SEEK_SET);
    long remaining = end > here ? end - here : 0;
    return remaining / kMinKeyframeBytes + kCountSlack;
}

// One keyframe line as the file holds it: "%.2f\t" and 18 times "%.5f".
void appendLine(std::string* out, const Keyframe& k) {
    char number[64];
    snprintf(number, sizeof number, "%.2f\t", (double)k.time);
    *out += number;
    for (int j = 0; j < kValueCount; ++j) {
        snprintf(number, sizeof number, j > 0 ? " %.5f" : "%.5f", (double)k.values[j]);
        *out += number;
    }
    *out += '\n';
}

// White space as the format's directives match it, counting line ends.
void skipSpace(FILE* file, int* line) {
    int c;
    while ((c = getc(file)) != EOF && isspace(c))
        if (c == '\n') ++*line;
    if (c != EOF) ungetc(c, file);
}

}  // namespace

int saveScript(FILE* file) {
    CLocaleScope cLocale;
    const std::vector<Keyframe>& keys = timeLine.keyframes;
    fprintf(file, "%d\n", (int)keys.size());
    std::string line;
    for (const Keyframe& k : keys) {
        line.clear();
        appendLine(&line, k);
        fputs(line.c_str(), file);
    }
    return ferror(file) ? -1 : 0;
}

void readScript(FILE* file, std::vector<Keyframe>* into, ScriptReadNotes* notes) {
    CLocaleScope cLocale;
    ScriptReadNotes read;
    int line = 1;
    int count = 0;
    skipSpace(file, &line);
    if (fscanf(file, "%d", &count) == 1) {
        skipSpace(file, &line);
    } else {
        count = 0;
    }
    long cap = countCap(file);
    if (count > cap) count = (int)cap;

    // Read aside and swapped in at the end: a failure mid-read (memory)
    // leaves the list as it was.
    std::vector<Keyframe> keys;
    for (int n = 0; n < count; ++n) {
        Keyframe k;
        k.time = 0.0f;
        for (float& v : k.values) v = kDefaultValue;
        // The 19 numbers one by one, as one scan of "%f %f ..." would take
        // them: a scan that stops early leaves the remaining fields at their
        // defaults, and every later keyframe stops at the same token.
        float* fields[kValueCount + 1] = {&k.time};
        for (int j = 0; j < kValueCount; ++j) fields[j + 1] = &k.values[j];
        for (int f = 0; f <= kValueCount; ++f) {
            skipSpace(file, &line);
            float number;
            if (fscanf(file, "%f", &number) != 1) break;
            // inf, nan and numbers beyond a float's range read as the default.
            if (!std::isfinite(number)) {
                if (read.nonFiniteLines == 0 || read.lastNonFiniteLine != line) {
                    if (read.nonFiniteLines == 0) read.firstNonFiniteLine = line;
                    ++read.nonFiniteLines;
                    read.lastNonFiniteLine = line;
                }
                continue;
            }
            *fields[f] = number;
        }
        keys.push_back(k);
    }
    into->swap(keys);
    if (notes) *notes = read;
}

void loadScript(FILE* file, ScriptReadNotes* notes) { readScript(file, &timeLine.keyframes, notes); }

std::string keyframeLines(const std::vector<Keyframe>& keys) {
    CLocaleScope cLocale;
    std::string text;
    for (const Keyframe& k : keys) appendLine(&text, k);
    return text;
}

int readKeyframeLines(const std::string& text, std::vector<Keyframe>* keys, std::string* why) {
    CLocaleScope cLocale;
    std::vector<Keyframe> read;
    // Line by line, each copied into one buffer: a huge text of short lines
    // costs no more than its longest line, and reading stops at the first
    // line that is no keyframe.
    std::string line;
    long declared = -1;  // a count line first, as a whole script has
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        line.assign(text, start, lineEnd - start);
        start = lineEnd + 1;
        ++number;
        double fields[kValueCount + 2];
        int found = 0;
        const char* at = line.c_str();
        for (;;) {
            while (*at == ' ' || *at == '\t' || *at == '\r') ++at;
            if (*at == '\0') break;
            char* end = nullptr;
            double value = strtod(at, &end);
            if (end == at || (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r') || !std::isfinite(value) ||
                found == kValueCount + 1) {
                if (why) *why = "line " + std::to_string(number) + " is not a keyframe (a time and 18 values)";
                return -1;
            }
            fields[found++] = value;
            at = end;
        }
        if (found == 0) continue;
        // Compared as doubles: a huge number converts to no integer.
        if (found == 1 && read.empty() && declared < 0 && fields[0] >= 0 && fields[0] <= 1e9 &&
            fields[0] == std::floor(fields[0])) {
            declared = (long)fields[0];
            continue;
        }
        if (found != kValueCount + 1) {
            if (why) *why = "line " + std::to_string(number) + " is not a keyframe (a time and 18 values)";
            return -1;
        }
        // Beyond a float's range a number has no keyframe value to become.
        for (int f = 0; f <= kValueCount; ++f) {
            if (std::fabs(fields[f]) > FLT_MAX) {
                if (why) *why = "line " + std::to_string(number) + " holds a number beyond what a keyframe holds";
                return -1;
            }
        }
        Keyframe k;
        k.time = (float)fields[0];
        for (int j = 0; j < kValueCount; ++j) k.values[j] = (float)fields[j + 1];
        read.push_back(k);
    }
    if (read.empty()) {
        if (why) *why = "no keyframe lines";
        return -1;
    }
    if (declared >= 0 && declared != (long)read.size()) {
        if (why) *why = "the count line says " + std::to_string(declared) + " keyframes, the lines hold " +
                        std::to_string(read.size());
        return -1;
    }
    *keys = read;
    return 0;
}

int saveScriptFile(const char* path, std::string* why) { return replaceFile(path, saveScript, why); }

bool readScriptFile(const char* path, std::vector<Keyframe>* keys, std::string* why) {
    FILE* file = openRegularFile(path, why);
    if (!file) return false;
    ScriptReadNotes notes;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> closed(file, fclose);
        readScript(file, keys, &notes);
    }
    if (notes.nonFiniteLines > 0) {
        fprintf(stderr, "script: \"%s\" line %d: a number that is not finite (inf, nan or too large) was read as its default",
                path, notes.firstNonFiniteLine);
        const int more = notes.nonFiniteLines - 1;
        if (more > 0) fprintf(stderr, " (so were numbers on %d more line%s)", more, more > 1 ? "s" : "");
        fputs("\n", stderr);
        fflush(stderr);
    }
    return true;
}

bool loadScriptFile(const char* path, std::string* why) { return readScriptFile(path, &timeLine.keyframes, why); }

void sayScriptFileFailure(const char* action, const char* path, const std::string& why) {
    fprintf(stderr, "script: could not %s \"%s\": %s\n", action, path, why.c_str());
    fflush(stderr);
}
