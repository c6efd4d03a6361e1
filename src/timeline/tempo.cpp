/*
 * Holds the tempo arithmetic: the seconds of a beat and a bar, the check of a tempo against the
 * music, the zoom-dependent grid, division lookup, and times read and written as bar.beat text.
 * Every grid function works through a GridStep. gridStep or fixedStep fixes its origin and
 * spacing, and divisionTime turns an index k into seconds. The at-or-below and at-or-above lookups
 * forgive kIndexSlack divisions. parseTypedTime and typedTimeHint share readTypedTime, so the hint
 * shows exactly what will be read.
 */
#include "timeline/tempo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "timeline/saved_time.h"

namespace {

// Index arithmetic forgives this much (in divisions), so a time that is a
// division up to rounding counts as that division.
const double kIndexSlack = 1e-9;

// The fractional index of a time: 0 at the origin, 1 one step later.
double divisionIndex(const GridStep& step, double seconds) { return (seconds - step.origin) / step.seconds; }

// Leading spaces and tabs are dropped, and trailing ones along with line ends; null or all-blank
// text gives an empty string.
std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The whole of `s` as one finite number.
bool wholeNumber(const std::string& s, double* value) {
    // strtod must consume every character, so "12x" or "1 2" fails; infinity and NaN are refused
    // too.
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit((unsigned char)c)) return false;
    return true;
}

// A typed bar and beat, as the text gave them.
struct TypedBarBeat {
    std::string bar, beat, fraction;  // fraction: the digits after "0."
};

// "B.b" or "B.b.f": bar, beat of the bar, digits of a fraction of the beat.
bool barBeat(const std::string& s, const Tempo& tempo, double* seconds, TypedBarBeat* parts = nullptr) {
    size_t first = s.find('.');
    if (first == std::string::npos) return false;
    size_t second = s.find('.', first + 1);
    std::string bar = s.substr(0, first);
    std::string beat = s.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    std::string fraction = second == std::string::npos ? "0" : s.substr(second + 1);
    const std::string barDigits = !bar.empty() && bar[0] == '-' ? bar.substr(1) : bar;
    // Each part must be plain digits, only the bar may carry a minus, and the beat has at most two
    // digits; "45.", ".1" and "45.1." fail because an empty part is not digits.
    if (!allDigits(barDigits) || !allDigits(beat) || !allDigits(fraction) || beat.size() > 2) return false;
    const int beatOfBar = std::atoi(beat.c_str());
    if (beatOfBar < 1 || beatOfBar > tempo.beatsPerBar) return false;
    // Example at 4 beats a bar: "45.2.5" is (45 - 1) x 4 + 1 + 0.5 = 177.5 beats after the offset,
    // and "0.4" is -1 beat, the last beat before the first downbeat.
    const double beats = (std::strtod(bar.c_str(), nullptr) - 1.0) * tempo.beatsPerBar + (beatOfBar - 1) +
                         std::strtod(("0." + fraction).c_str(), nullptr);
    const double t = tempo.offset + beats * beatSeconds(tempo);
    if (!std::isfinite(t)) return false;
    *seconds = t;
    if (parts) *parts = {bar, beat, fraction};
    return true;
}

// How a typed time reads: 1 bar and beat (`parts` filled), 0 seconds, -1 no time.
int readTypedTime(const char* text, const Tempo& tempo, double* seconds, TypedBarBeat* parts) {
    std::string s = trimmed(text);
    // A trailing "s" forces seconds, so "45.1s" is 45.1 seconds even with a tempo.
    if (!s.empty() && s.back() == 's') {
        s = trimmed(s.substr(0, s.size() - 1).c_str());
        return wholeNumber(s, seconds) ? 0 : -1;
    }
    // Without a tempo, or with a beat outside the bar (such as "45.5" at 4 a bar), the text falls
    // through to seconds.
    if (hasTempo(tempo) && barBeat(s, tempo, seconds, parts)) return 1;
    return wholeNumber(s, seconds) ? 0 : -1;
}

// The offset moved by whole bars of `tempo` into low .. high; the bars moved.
double barsIntoRange(Tempo* tempo, double low, double high) {
    const double bar = barSeconds(*tempo);
    double bars = 0;
    // Example: a bar of 2 s, offset -5 and low -2 give ceil(3 / 2) = 2 bars, so the offset moves
    // to -1.
    if (tempo->offset < low) bars = std::ceil((low - tempo->offset) / bar);
    if (tempo->offset > high) bars = -std::ceil((tempo->offset - high) / bar);
    double moved = tempo->offset + bars * bar;
    // Rounding may leave it a hair outside; the range is wider than a bar.
    if (moved < low) moved += bar, bars += 1;
    if (moved > high) moved -= bar, bars -= 1;
    tempo->offset = moved;
    return bars;
}

}  // namespace

// Both must be positive; the grid and text functions check this before dividing by bpm.
bool hasTempo(const Tempo& tempo) { return tempo.bpm > 0 && tempo.beatsPerBar > 0; }

double beatSeconds(const Tempo& tempo) { return 60.0 / tempo.bpm; }

double barSeconds(const Tempo& tempo) { return beatSeconds(tempo) * tempo.beatsPerBar; }

const char* bpmProblem(double bpm) {
    if (!std::isfinite(bpm)) return "is not a number";
    // NaN is caught first, since it fails neither range comparison.
    if (bpm < kMinBpm || bpm > kMaxBpm) return "lies outside 20 to 400";
    return nullptr;
}

const char* beatsPerBarProblem(double beatsPerBar) {
    if (!std::isfinite(beatsPerBar) || beatsPerBar != std::floor(beatsPerBar)) return "is not a whole number";
    if (beatsPerBar < kMinBeatsPerBar || beatsPerBar > kMaxBeatsPerBar) return "lies outside 1 to 16";
    return nullptr;
}

TempoCheck checkTempo(const Tempo& asked, double musicLength, bool moveOffset) {
    TempoCheck check;
    check.tempo = asked;
    // The settings are checked in the order bpm, beats a bar, offset; only the first problem is
    // reported, with the asked tempo unchanged.
    if ((check.problem = bpmProblem(asked.bpm))) {
        check.refused = TempoSetting::Bpm;
        return check;
    }
    if ((check.problem = beatsPerBarProblem(asked.beatsPerBar))) {
        check.refused = TempoSetting::BeatsPerBar;
        return check;
    }
    if (!std::isfinite(asked.offset)) {
        check.problem = "is not a number";
        check.refused = TempoSetting::Offset;
        return check;
    }
    // A zero, negative or NaN length bounds no offset.
    if (!(musicLength > 0)) return check;
    const double bar = barSeconds(asked);
    const double low = -bar, high = musicLength + bar;
    if (asked.offset >= low && asked.offset <= high) return check;
    if (!moveOffset) {
        check.problem = "lies more than a bar outside the music";
        check.refused = TempoSetting::Offset;
        return check;
    }
    check.barsMoved = barsIntoRange(&check.tempo, low, high);
    return check;
}

GridStep gridStep(const Tempo& tempo, double secondsPerPixel, double minPixels) {
    GridStep step;
    // No tempo, or a zoom that is not positive, gives seconds 0, which hasDivisions reads as
    // nothing to snap to.
    if (!hasTempo(tempo) || !(secondsPerPixel > 0)) return step;
    step.origin = tempo.offset;
    // Finest first: at 120 bpm, 0.01 s a pixel and minPixels 20, 1/16 to 1/4 beat are 3.1 to 12.5
    // px, so 1/2 beat (0.25 s, 25 px) is taken.
    for (int sub = kFinestSubdivision; sub >= 1; sub /= 2) {
        step.seconds = beatSeconds(tempo) / sub;
        step.subdivision = sub;
        if (step.seconds / secondsPerPixel >= minPixels) return step;
    }
    // Wider than a beat, whole bars are doubled until wide enough; the 1e300 cap also ends the
    // loop for an infinite seconds-per-pixel.
    step.subdivision = 0;
    step.barsPerDivision = 1;
    // Doubling reaches any finite zoom within a thousand steps.
    while (barSeconds(tempo) * step.barsPerDivision / secondsPerPixel < minPixels && step.barsPerDivision < 1e300)
        step.barsPerDivision *= 2;
    step.seconds = barSeconds(tempo) * step.barsPerDivision;
    return step;
}

GridStep fixedStep(const Tempo& tempo, int subdivision) {
    GridStep step;
    if (!hasTempo(tempo)) return step;
    step.origin = tempo.offset;
    if (subdivision <= 0) {
        step.barsPerDivision = 1;
        step.seconds = barSeconds(tempo);
    } else {
        step.subdivision = subdivision;
        step.seconds = beatSeconds(tempo) / subdivision;
    }
    return step;
}

double divisionTime(const GridStep& step, double k) { return step.origin + k * step.seconds; }

double nearestDivision(const GridStep& step, double seconds) {
    return divisionTime(step, std::round(divisionIndex(step, seconds)));
}

double divisionAtOrBelow(const GridStep& step, double seconds) {
    // Example: an index of 2.9999999999 from rounding floors to 3, not 2, with the slack.
    return divisionTime(step, std::floor(divisionIndex(step, seconds) + kIndexSlack));
}

double divisionAtOrAbove(const GridStep& step, double seconds) {
    return divisionTime(step, std::ceil(divisionIndex(step, seconds) - kIndexSlack));
}

bool divisionIsBar(const GridStep& step, const Tempo& tempo, double k) {
    if (step.barsPerDivision > 0) return true;
    // A bar line falls every beatsPerBar x subdivision divisions; fmod of a negative k gives -0.0,
    // which equals 0.0, so bars before the origin count too.
    return std::fmod(k, (double)tempo.beatsPerBar * step.subdivision) == 0.0;
}

bool divisionIsBeat(const GridStep& step, double k) {
    if (step.barsPerDivision > 0) return true;
    return std::fmod(k, (double)step.subdivision) == 0.0;
}

void formatBarBeat(const Tempo& tempo, double seconds, bool withFraction, char* out, size_t size) {
    if (!hasTempo(tempo) || size == 0) {
        if (size) out[0] = '\0';
        return;
    }
    // A time as near a 1/16 beat as the script file keeps times reads as on
    // it; any other is rounded first, so a hair before a beat reads as the beat.
    const double exact = (seconds - tempo.offset) / beatSeconds(tempo);
    const double sixteenths = std::round(exact * kFinestSubdivision);
    // Without a fraction, beats are kept to a millionth so floor lands on the right beat; with
    // one, to the thousandths shown.
    const double resolution = withFraction ? 1e3 : 1e6;
    double beats = std::round(exact * resolution) / resolution;
    if (std::fabs(seconds - (tempo.offset + sixteenths / kFinestSubdivision * beatSeconds(tempo))) <=
        savedTimeSlack(seconds))
        beats = sixteenths / kFinestSubdivision;
    const double whole = std::floor(beats);
    // floor keeps times before the first downbeat right: one beat before it, at 4 a bar, is bar
    // -1, shown as 0, beat 4.
    const double bar = std::floor(whole / tempo.beatsPerBar);
    const double beat = whole - bar * tempo.beatsPerBar + 1;
    const double fraction = beats - whole;
    // A fraction under 0.0005 would print as 0.000, so the beat is shown alone.
    if (!withFraction || fraction < 0.0005) {
        snprintf(out, size, "%.0f.%.0f", bar + 1, beat);
        return;
    }
    char digits[16];
    snprintf(digits, sizeof digits, "%.3f", fraction);  // "0.500"
    // Adding 2 skips the "0."; trailing zeros then go, so 0.500 shows as 5 and 0.250 as 25.
    std::string tail = digits + 2;
    while (!tail.empty() && tail.back() == '0') tail.pop_back();
    snprintf(out, size, "%.0f.%.0f.%s", bar + 1, beat, tail.c_str());
}

bool parseTypedTime(const char* text, const Tempo& tempo, double* seconds) {
    double read = 0;
    if (readTypedTime(text, tempo, &read, nullptr) < 0) return false;
    *seconds = read;
    return true;
}

void typedTimeHint(const char* text, const Tempo& tempo, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    if (trimmed(text).empty()) return;
    double seconds = 0;
    TypedBarBeat parts;
    const int reading = readTypedTime(text, tempo, &seconds, &parts);
    if (reading < 0) {
        snprintf(out, size, "not a time: seconds (89.5) or bar.beat (45.1)");
        return;
    }
    const double kept = savedTime(seconds);
    if (reading == 0) {
        snprintf(out, size, "%.2f s", kept);
        return;
    }
    // The bar as a number ("089" is bar 89; "-0" bar 0).
    const double bar = std::strtod(parts.bar.c_str(), nullptr) + 0.0;
    const int beat = std::atoi(parts.beat.c_str());
    // A fraction of only zeros, such as the "0" that barBeat fills in when none is typed, is a
    // whole beat.
    const bool whole = parts.fraction.find_first_not_of('0') == std::string::npos;
    if (whole) {
        snprintf(out, size, "bar %.0f beat %d = %.2f s", bar, beat, kept);
    } else {
        snprintf(out, size, "bar %.0f beat %d + 0.%s beat = %.2f s", bar, beat, parts.fraction.c_str(), kept);
    }
}
