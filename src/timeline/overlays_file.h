// "overlays.txt": when the piece's overlays show, on its own timeline.
//
// Text, one setting a line; "#" starts a comment, blank lines are skipped:
//   code-credit <seconds>       "code.png" shows for 5 s from this time (160)
//   music-credit <seconds>      "music.png" likewise (163)
//   vignette-start <level>      the vignette's level at 0 s, 0.5 to 1000 (17)
//   vignette-settled <seconds>  when its straight fade reaches 0.5, where it
//                               stays; above 0 (165)
// Every setting is optional: a missing file, a missing line and a bad line
// each leave the shipped value in brackets, so the shipped piece, which has
// no file, keeps its overlays exactly. A bad line (an unknown word, no
// number or more than one, a number outside its range, a setting given
// twice) is told as "overlays.txt:3: ..." and the rest of the file still
// counts.
//
// The vignette's level at t is max(0.5, start - t / d), d = settled /
// (start - 0.5), in 32-bit floats as the frame draws it; with the shipped
// values d is exactly 10. overlaysForLength places the credits and the end
// of the fade as far before a music's end as the shipped piece's lie before
// its own 183.5 s end. Pure text handling; readOverlaysFile reads the file.
// Any thread.
#pragma once
#include <string>
#include <vector>

constexpr double kCreditSeconds = 5.0;
constexpr double kVignetteFloor = 0.5;
constexpr double kShippedMusicSeconds = 183.5;

struct Overlays {
    double codeCredit = 160.0;
    double musicCredit = 163.0;
    double vignetteStart = 17.0;
    double vignetteSettled = 165.0;
};

// The vignette's straight fade as the frame works it out: start - t / divisor.
struct VignetteFade {
    float start;
    float divisor;
};
VignetteFade vignetteFade(const Overlays& overlays);

// One message a bad line, "overlays.txt:3: ..." with `name` as the file's.
void parseOverlaysText(const std::string& text, const char* name, Overlays* overlays,
                       std::vector<std::string>* problems);
// 1 read (problems as above), 0 no such file (the shipped values), -1 a file
// that cannot be read (one problem says why; the shipped values).
int readOverlaysFile(const char* path, Overlays* overlays, std::vector<std::string>* problems);

// The file's text, with a comment on each setting.
std::string overlaysText(const Overlays& overlays);
// For a piece whose music lasts `musicSeconds`: the shipped placement
// before its end, to the millisecond; in a piece too short for that the
// credits start at 0 s, as far apart as shipped, and the fade ends no
// earlier than half-way.
Overlays overlaysForLength(double musicSeconds);
