// The capture's output, checked before anything is drawn: it must be a file
// name (not a folder) in a folder that takes new files, and never one of the
// files the demonstration reads ("music.mp3", the script files, "tempo.txt",
// "overlays.txt", anything under "shaders/" or "textures/"), whether named by its path (however
// written: "./music.mp3", through a linked folder) or by another name for the
// same file (a symbolic or hard link).
//
// Main thread, before the capture starts. 0, or -1 with one line in `error`.
#pragma once
#include <cstddef>
#include <string>

int checkCaptureOutput(const std::string& output, char* error, size_t errorSize);
