// script-gen: writes the default keyframe script that plays the cloud to the
// music.
//
//   script-gen OUTPUT
//
// Every section of the piece has a look at its start and one at its end; a
// keyframe on every bar's downbeat moves between them, and the sections that
// begin with a drop also get a keyframe half a beat before their downbeat
// that still holds the old look, so the change lands on the beat. In the
// peaks the camera steps round on each bar. The last keyframe sits at the
// music's length. Output in the script format the program reads and writes.
#include <cstdio>
#include <vector>

#include "arrangement.h"

namespace {

// The 18 values by what they do in the shaders, in keyframe order.
struct Look {
    float sphere = 0, ring = 0, spiral = 0, turbulence = 0, twist = 0, pulse = 0;
    float orbit = 0, tilt = 0.55f, zoom = 0.4f, scatter = 0, split = 0, ripple = 0;
    float exposure = 0.45f, hue = 0.5f, density = 1, solidity = 0.2f, grain = 0.3f, flash = 0;
};
static_assert(sizeof(Look) == 18 * sizeof(float), "a look is the 18 values");

struct SectionLooks {
    Look start, end;
    bool dropAtStart;
};

Look mix(const Look& a, const Look& b, float x)
{
    const float* pa = &a.sphere;
    const float* pb = &b.sphere;
    Look out;
    float* po = &out.sphere;
    for (int i = 0; i < 18; ++i) {
        float v = pa[i] + (pb[i] - pa[i]) * x;
        po[i] = v < 0 ? 0 : (v > 1 ? 1 : v);
    }
    return out;
}

// One look per section boundary, in the order of kSections.
std::vector<SectionLooks> design()
{
    std::vector<SectionLooks> s(kSectionCount);
    Look l;

    // Intro: a dim turbulent cloud that gathers itself.
    l = Look();
    l.turbulence = 0.45f, l.grain = 0.25f, l.exposure = 0.28f, l.density = 0.5f, l.zoom = 0.3f, l.hue = 0.45f;
    s[0].start = l;
    l.turbulence = 0.35f, l.exposure = 0.48f, l.density = 0.85f, l.orbit = 0.05f, l.zoom = 0.38f;
    s[0].end = l;
    // Hats: it condenses into a sphere by the drop.
    s[1].start = l;
    l.sphere = 0.9f, l.turbulence = 0.12f, l.exposure = 0.42f, l.density = 1, l.orbit = 0.08f, l.zoom = 0.45f;
    s[1].end = l;
    // Build: the kick. The sphere beats; a twist winds up.
    l = Look();
    l.sphere = 1, l.pulse = 0.5f, l.flash = 0.25f, l.orbit = 0.1f, l.exposure = 0.42f;
    s[2].start = l, s[2].dropAtStart = true;
    l.twist = 0.45f, l.orbit = 0.16f, l.tilt = 0.6f;
    s[2].end = l;
    // Clap: a ring grows round it, ripples run; the riser frays it into strands.
    l.ring = 0.8f, l.sphere = 0.7f, l.twist = 0.2f, l.ripple = 0.3f, l.pulse = 0.6f, l.flash = 0.35f;
    s[3].start = l, s[3].dropAtStart = true;
    l.scatter = 0.4f, l.exposure = 0.55f, l.zoom = 0.55f, l.orbit = 0.22f, l.tilt = 0.68f;
    s[3].end = l;
    // Peak: the spiral, seen from above, beating hard.
    l = Look();
    l.spiral = 1, l.tilt = 0.8f, l.zoom = 0.5f, l.pulse = 0.8f, l.flash = 0.6f, l.orbit = 0.25f;
    l.exposure = 0.42f, l.hue = 0.55f, l.solidity = 0.1f;
    s[4].start = l, s[4].dropAtStart = true;
    l.split = 0.55f, l.twist = 0.3f, l.tilt = 0.65f, l.orbit = 0.4f;
    s[4].end = l;
    // Peak, lead an octave up: a twisted ring, cooler.
    l = Look();
    l.ring = 1, l.twist = 0.9f, l.pulse = 0.7f, l.flash = 0.5f, l.orbit = 0.42f, l.tilt = 0.62f, l.zoom = 0.6f;
    l.hue = 0.75f, l.exposure = 0.38f;
    s[5].start = l, s[5].dropAtStart = true;
    l.ripple = 0.5f, l.orbit = 0.5f;
    s[5].end = l;
    // Breakdown: no drums. Icy drifting smoke.
    l = Look();
    l.turbulence = 0.5f, l.grain = 0.6f, l.scatter = 0.25f, l.hue = 0.88f, l.exposure = 0.5f, l.solidity = 0.3f;
    l.orbit = 0.52f, l.zoom = 0.45f, l.tilt = 0.5f;
    s[6].start = l, s[6].dropAtStart = true;
    l.grain = 0.35f, l.turbulence = 0.4f, l.orbit = 0.58f, l.zoom = 0.55f;
    s[6].end = l;
    // Rise: the sphere re-forms under the riser and the kick comes back.
    l.sphere = 0.6f, l.turbulence = 0.25f, l.pulse = 0.4f, l.hue = 0.7f;
    s[7].start = l;
    l.sphere = 1, l.turbulence = 0.05f, l.scatter = 0.35f, l.zoom = 0.75f, l.exposure = 0.55f, l.orbit = 0.62f;
    s[7].end = l;
    // Second peak: everything, hot colours.
    l = Look();
    l.spiral = 1, l.ring = 0.7f, l.split = 0.5f, l.pulse = 1, l.flash = 0.8f, l.ripple = 0.35f, l.hue = 0.3f;
    l.tilt = 0.72f, l.zoom = 0.45f, l.orbit = 0.64f, l.exposure = 0.45f;
    s[8].start = l, s[8].dropAtStart = true;
    l.orbit = 0.74f, l.twist = 0.4f;
    s[8].end = l;
    l = Look();
    l.sphere = 1, l.twist = 0.8f, l.split = 0.8f, l.pulse = 0.9f, l.flash = 0.7f, l.hue = 0.6f, l.zoom = 0.42f;
    l.orbit = 0.76f, l.exposure = 0.45f;
    s[9].start = l, s[9].dropAtStart = true;
    l.split = 0.3f, l.orbit = 0.86f, l.tilt = 0.6f;
    s[9].end = l;
    // Outro: a calm ring under the credits, dimmer so they read.
    l = Look();
    l.ring = 1, l.tilt = 0.7f, l.zoom = 0.25f, l.pulse = 0.3f, l.exposure = 0.35f, l.density = 0.7f, l.orbit = 0.88f;
    l.hue = 0.5f;
    s[10].start = l, s[10].dropAtStart = true;
    l.orbit = 0.95f, l.pulse = 0.2f;
    s[10].end = l;
    // End: the ring dissolves into smoke and fades.
    l.pulse = 0, l.turbulence = 0.3f;
    s[11].start = l, s[11].dropAtStart = true;
    l.turbulence = 0.6f, l.exposure = 0.05f, l.density = 0.15f, l.orbit = 1;
    s[11].end = l;
    return s;
}

void writeKeyframe(FILE* file, double time, const Look& look)
{
    std::fprintf(file, "%.2f\t", time);
    const float* v = &look.sphere;
    for (int j = 0; j < 18; ++j) {
        if (j > 0) std::fputc(' ', file);
        std::fprintf(file, "%.5f", (double)v[j]);
    }
    std::fputc('\n', file);
}

struct Keyframe {
    double time;
    Look look;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: script-gen OUTPUT\n");
        return 1;
    }
    std::vector<SectionLooks> looks = design();
    std::vector<Keyframe> keys;
    for (int s = 0; s < kSectionCount; ++s) {
        const Section& section = kSections[s];
        if (looks[s].dropAtStart && s > 0) keys.push_back({section.firstBar * kBarSeconds - kBeatSeconds, looks[s - 1].end});
        for (int b = 0; b < section.barCount; ++b) {
            Look look = mix(looks[s].start, looks[s].end, (float)b / section.barCount);
            // In the peaks the camera steps a little further round on every bar.
            if (section.kind == kPeak && b % 2 == 1) look.orbit = look.orbit + 0.015f > 1 ? 1 : look.orbit + 0.015f;
            keys.push_back({(section.firstBar + b) * kBarSeconds, look});
        }
    }
    keys.push_back({kMusicSeconds, looks[kSectionCount - 1].end});

    FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::fprintf(stderr, "script-gen: cannot create %s\n", argv[1]);
        return 1;
    }
    std::fprintf(file, "%d\n", (int)keys.size());
    for (const Keyframe& k : keys) writeKeyframe(file, k.time, k.look);
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "script-gen: could not write %s whole\n", argv[1]);
        return 1;
    }
    return 0;
}
