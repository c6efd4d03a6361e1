#include "timeline/script_file.h"

#include <locale.h>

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

}  // namespace

int saveScript(FILE* file) {
    CLocaleScope cLocale;
    const std::vector<Keyframe>& keys = timeLine.keyframes;
    fprintf(file, "%d\n", (int)keys.size());
    for (const Keyframe& k : keys) {
        fprintf(file, "%.2f\t", (double)k.time);
        for (int j = 0; j < kValueCount; ++j) {
            if (j > 0) fputs(" ", file);
            fprintf(file, "%.5f", (double)k.values[j]);
        }
        fputs("\n", file);
    }
    return ferror(file) ? -1 : 0;
}

void loadScript(FILE* file) {
    CLocaleScope cLocale;
    int count = 0;
    if (fscanf(file, "%d\n", &count) != 1) count = 0;
    long cap = countCap(file);
    if (count > cap) count = (int)cap;

    std::vector<Keyframe>& keys = timeLine.keyframes;
    keys.clear();
    for (int n = 0; n < count; ++n) {
        Keyframe k;
        k.time = 0.0f;
        for (float& v : k.values) v = kDefaultValue;
        keys.push_back(k);
        Keyframe& in = keys.back();
        float* v = in.values;
        // A scan that stops early leaves the remaining fields at their defaults.
        int scanned = fscanf(file, "%f\t%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", &in.time, &v[0],
                             &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                             &v[13], &v[14], &v[15], &v[16], &v[17]);
        (void)scanned;
    }
}

int saveScriptFile(const char* path, std::string* why) { return replaceFile(path, saveScript, why); }

bool loadScriptFile(const char* path, std::string* why) {
    FILE* file = openRegularFile(path, why);
    if (!file) return false;
    loadScript(file);
    fclose(file);
    return true;
}

void sayScriptFileFailure(const char* action, const char* path, const std::string& why) {
    fprintf(stderr, "script: could not %s \"%s\": %s\n", action, path, why.c_str());
    fflush(stderr);
}
