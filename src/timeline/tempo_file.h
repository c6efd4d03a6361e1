// "tempo.txt": the piece's tempo, kept beside the script.
//
// Text, one setting a line: "bpm <number>" (20 to 400), "offset <seconds>"
// (the first downbeat, within one bar of 0 .. the music's length; any, when
// that length is unknown: 0) and "beats-per-bar <n>" (a whole number, 1 to
// 16); "#" starts a comment, blank lines are skipped. "bpm" is required;
// offset defaults to 0 and beats-per-bar to 4. A setting given twice, an unknown word, a value that is no number or
// lies outside its range makes the whole file count as no tempo.
//
// readTempoFile returns 1 with the tempo read, 0 when there is no such file
// (no tempo; nothing to say), -1 with `why` naming the line and the reason
// ("line 2: bpm 500 lies outside 20 to 400"). writeTempoFile saves through
// file_replace.h (crash-safe, the old file kept as "<path>.bak"), 0 / -1 with
// the reason. The reader takes what checkTempo (tempo.h) takes, without
// moving the offset: a file the editor wrote always reads back. Pure text
// handling in parseTempoText and tempoText. Any thread, but two writers of
// one path must not overlap.
#pragma once
#include <string>

#include "timeline/tempo.h"

// The file's name in the piece's folder.
constexpr const char* kTempoFile = "tempo.txt";

int parseTempoText(const std::string& text, double musicLength, Tempo* tempo, std::string* why);
std::string tempoText(const Tempo& tempo);

int readTempoFile(const char* path, double musicLength, Tempo* tempo, std::string* why);
int writeTempoFile(const char* path, const Tempo& tempo, std::string* why);
