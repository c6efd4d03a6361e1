// The synthesizer's instruments. Each call renders one note or hit, added into
// the mix buses from its start time on; nothing is kept between calls, so the
// arrangement may play notes in any order. Times in seconds, levels linear.
#pragma once
#include <cstdint>

// Where notes land: the dry stereo pair, a mono reverb send, a mono echo send,
// and the sidechain gain (1 = no ducking) that the kick imposes on sustained
// instruments. All arrays hold `frames` samples, the first of them at
// `startSeconds` of the music (a long piece is played a stretch at a time).
struct Bus {
    float* left;
    float* right;
    float* reverb;
    float* echo;
    const float* duck;
    long frames;
    double startSeconds = 0.0;
};

void playKick(Bus& bus, double start, double level);
void playClap(Bus& bus, double start, double level, uint32_t seed);
void playHat(Bus& bus, double start, double level, bool open, double pan, uint32_t seed);
void playCrash(Bus& bus, double start, double level, uint32_t seed);
void playBoom(Bus& bus, double start, double level);
void playRiser(Bus& bus, double start, double length, double level, uint32_t seed);
void playBass(Bus& bus, double start, double length, int note, double level, double brightness);
void playPad(Bus& bus, double start, double length, const int* notes, int noteCount, double level,
             double cutoffHz);
void playPluck(Bus& bus, double start, int note, double level, double cutoffHz, double pan);
void playLead(Bus& bus, double start, double length, int note, double level, double pan);
