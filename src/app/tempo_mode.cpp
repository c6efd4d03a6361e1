#include "app/tempo_mode.h"

#include <cstring>

#include "common/error_text.h"
#include "analysis/tempo_detection.h"
#include "timeline/detected_tempo.h"
#include "timeline/tempo_file.h"

namespace {

enum { kExitDone = 0, kExitFailed = 1, kExitBadLine = 2 };

bool asksForTempo(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-tempo") == 0) return true;
    }
    return false;
}

}  // namespace

void printTempoLines(FILE* out, const TempoDetection& detection) {
    std::fputs(tempoText(proposedTempo(detection, Tempo())).c_str(), out);
    std::fprintf(out, "# confidence %.2f\n", detection.confidence);
}

int tempoMain(int argc, const char* const* argv) {
    if (!asksForTempo(argc, argv)) return -1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: particle-demo -tempo (it takes no other arguments)\n");
        return kExitBadLine;
    }
    static ErrorText error;
    TempoDetection detection;
    if (detectTempo("music.mp3", nullptr, &detection, error, sizeof error) != 0) {
        std::fprintf(stderr, "%s\n", error);
        return kExitFailed;
    }
    printTempoLines(stdout, detection);
    return kExitDone;
}
