/*
 * Reads the capture's command line in two passes. The first only looks for a whole "-capture"
 * argument; without one it returns 0 and touches nothing. The second reads each capture option and
 * its value, passes every other word on to the player's mode reader, then refuses the combinations
 * that do not go together. The options are written out only when everything has passed, so a
 * refused line leaves them as they were.
 */
#include "capture/capture_options.h"

#include <cstring>
#include <vector>

#include "common/command_line.h"
#include "common/error_text.h"

namespace {

// A whole number of decimal digits within [low, high], nothing else.
bool readNumber(const std::string& text, int low, int high, int* value) {
    // At most 8 digits: 99,999,999 still fits an int, so the loop below cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 8) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

// Seconds into the piece: digits, optionally a point and more digits; no
// sign or exponent, at most a day.
bool readSeconds(const std::string& text, double* seconds) {
    // "96.5" splits into "96" and "5" and gives 96 + 0.5; "96." (empty fraction) and ".5" (empty
    // whole) are refused.
    size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 5 || (point != std::string::npos && fraction.empty()) || fraction.size() > 6)
        return false;
    double value = 0.0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        value = value * 10.0 + (c - '0');
    }
    double scale = 0.1;
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
        // Each fraction digit adds at a tenth of the last one's scale: "0.25" gives 0.2 + 0.05.
        value += (c - '0') * scale;
        scale /= 10.0;
    }
    // 86400 itself, a whole day, is still accepted.
    if (value > 86400.0) return false;
    *seconds = value;
    return true;
}

// "FIRST-LAST": two frame numbers, the first not after the last.
bool readFrameRange(const std::string& text, int* first, int* last) {
    // Split at the first dash: "10-20" gives 10 and 20, while "-5-10" leaves an empty first number
    // and fails.
    size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    int a = 0;
    int b = 0;
    // 240 × 86400 = 20,736,000, eight digits, so within readNumber's limit.
    const int kMostFrames = 240 * 86400;  // a day at the highest rate
    if (!readNumber(text.substr(0, dash), 0, kMostFrames, &a) || !readNumber(text.substr(dash + 1), 0, kMostFrames, &b))
        return false;
    // Equal numbers pass: "7-7" is a single frame.
    if (a > b) return false;
    *first = a;
    *last = b;
    return true;
}

bool readSize(const std::string& text, int* width, int* height) {
    // Only a lowercase x splits the size; "1920X1080" is refused.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    if (!readNumber(text.substr(0, x), 16, 8192, &w) || !readNumber(text.substr(x + 1), 16, 8192, &h)) return false;
    // The video's 4:2:0 colour planes are half the size each way.
    if (w % 2 != 0 || h % 2 != 0) return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace

int readCaptureOptions(int argc, const char* const* argv, CaptureOptions* options, char* error, size_t errorSize) {
    bool capture = false;
    // Scanned first, so "-capture" anywhere on the line switches the capture on before any option
    // is read.
    for (int i = 1; i < argc; ++i) capture = capture || std::strcmp(argv[i], "-capture") == 0;
    if (!capture) return 0;

    // The file starts empty and the rate and size take their defaults; the other fields keep their
    // member initializers.
    CaptureOptions read = {"", kDefaultCaptureFps, kDefaultCaptureWidth, kDefaultCaptureHeight};
    // argv[0] is kept so that the mode reader sees a line of the usual shape.
    std::vector<const char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!std::strcmp(word, "-lossless")) {
            read.lossless = true;
            continue;
        }
        if (!std::strcmp(word, "-frame-count")) {
            read.frameCountOnly = true;
            continue;
        }
        if (!std::strcmp(word, "-no-sound")) {
            read.withSound = false;
            continue;
        }
        if (!std::strcmp(word, "-sound-only")) {
            read.soundOnly = true;
            continue;
        }
        // These options take a value; any other word goes on to the mode reader as it is.
        bool option = !std::strcmp(word, "-capture") || !std::strcmp(word, "-fps") || !std::strcmp(word, "-size") ||
                      !std::strcmp(word, "-from") || !std::strcmp(word, "-to") || !std::strcmp(word, "-frames") ||
                      !std::strcmp(word, "-join") || !std::strcmp(word, "-lossless-copy") ||
                      !std::strcmp(word, "-join-sound");
        if (!option) {
            rest.push_back(word);
            continue;
        }
        // An option that is the line's last word has no value to take.
        if (i + 1 >= argc) {
            reportError(error, errorSize, "%s needs a value\n" kCaptureUsage, word);
            return -1;
        }
        // The next argument is the value whatever it holds, even one starting with "-".
        std::string value = argv[++i];
        if (!std::strcmp(word, "-capture")) {
            // An empty value or one ending in "/" names no file.
            if (value.empty() || value.back() == '/') {
                reportError(error, errorSize, "-capture needs a file name, not \"%s\"\n" kCaptureUsage,
                            value.c_str());
                return -1;
            }
            read.file = value;
        } else if (!std::strcmp(word, "-fps")) {
            if (!readNumber(value, 1, 240, &read.fps)) {
                reportError(error, errorSize, "-fps takes a whole number from 1 to 240, not \"%s\"", value.c_str());
                return -1;
            }
        } else if (!std::strcmp(word, "-from") || !std::strcmp(word, "-to")) {
            // One reader serves both options; the word chooses the field that receives the
            // seconds.
            if (!readSeconds(value, !std::strcmp(word, "-from") ? &read.fromSeconds : &read.toSeconds)) {
                reportError(error, errorSize, "%s takes seconds into the piece, such as 96 or 96.5, not \"%s\"", word,
                            value.c_str());
                return -1;
            }
        } else if (!std::strcmp(word, "-frames")) {
            if (!readFrameRange(value, &read.firstFrame, &read.lastFrame)) {
                reportError(error, errorSize,
                            "-frames takes FIRST-LAST, frame numbers from 0, the first not after the last, not \"%s\"",
                            value.c_str());
                return -1;
            }
        } else if (!std::strcmp(word, "-join")) {
            if (value.empty()) {
                reportError(error, errorSize, "-join needs the name of a list of videos\n" kCaptureUsage);
                return -1;
            }
            read.joinList = value;
        } else if (!std::strcmp(word, "-lossless-copy")) {
            if (value.empty() || value.back() == '/') {
                reportError(error, errorSize, "-lossless-copy needs a file name, not \"%s\"\n" kCaptureUsage,
                            value.c_str());
                return -1;
            }
            read.losslessCopy = value;
        } else if (!std::strcmp(word, "-join-sound")) {
            if (value.empty()) {
                reportError(error, errorSize, "-join-sound needs the name of a sound track\n" kCaptureUsage);
                return -1;
            }
            read.joinSound = value;
        } else if (!readSize(value, &read.width, &read.height)) {
            reportError(error, errorSize, "-size takes WIDTHxHEIGHT, even numbers from 16 to 8192, not \"%s\"",
                        value.c_str());
            return -1;
        }
    }
    // A negative toSeconds means unset; "-from 100 -to 100" is refused.
    if (read.toSeconds >= 0.0 && read.toSeconds <= read.fromSeconds) {
        reportError(error, errorSize, "-to (%g s) must come after -from (%g s)", read.toSeconds, read.fromSeconds);
        return -1;
    }
    // Only the first clashing option, in this order, is named in the message.
    const char* notWithJoin = read.lastFrame >= 0 ? "-frames"
                              : !read.withSound          ? "-no-sound"
                              : !read.losslessCopy.empty() ? "-lossless-copy"
                                                           : nullptr;
    if (!read.joinList.empty() && notWithJoin) {
        reportError(error, errorSize, "-join makes the whole video from its parts: %s does not go with it",
                    notWithJoin);
        return -1;
    }
    const char* notWithSoundOnly = read.lossless                 ? "-lossless"
                                   : read.lastFrame >= 0         ? "-frames"
                                   : !read.losslessCopy.empty()  ? "-lossless-copy"
                                   : !read.joinList.empty()      ? "-join"
                                                                 : nullptr;
    if (read.soundOnly && notWithSoundOnly) {
        reportError(error, errorSize, "-sound-only draws nothing: %s does not go with it", notWithSoundOnly);
        return -1;
    }
    // "-join-sound" needs a join, and one that is not lossless.
    if (!read.joinSound.empty() && (read.joinList.empty() || read.lossless)) {
        reportError(error, errorSize, "-join-sound is the sound track of a -join into an MP4");
        return -1;
    }
    if (read.lossless && !read.losslessCopy.empty()) {
        reportError(error, errorSize, "-lossless writes the lossless frames alone: -lossless-copy does not go with it");
        return -1;
    }
    // What is left of the line is joined back into one string and searched for the modes.
    CommandLineModes modes = readCommandLine(joinCommandLine((int)rest.size(), rest.data()));
    if (modes.editorMode || modes.loopMode) {
        reportError(error, errorSize, "a capture draws the player's frames once through: %s does not go with -capture",
                    modes.editorMode ? "-editor" : "-loop");
        return -1;
    }
    *options = read;
    return 1;
}
