// Video pipe: raw frames in, one finished H.264/AAC MP4 file out, by way of
// the system's `ffmpeg` program. Two variants serve a capture made in parts:
// a lossless one, frames alone in FFV1 (an intra-frame lossless codec) in
// Matroska, which ffmpeg's concat demuxer joins without re-encoding; and a
// joining one, which takes such parts (named in a concat list) instead of
// frames on its input and makes the same MP4 from them, bit for bit what the
// frames themselves would have made.
//
// openVideoPipe starts ffmpeg with an explicit argument vector (never a shell
// line, so no file name is ever interpreted): raw RGBA frames of a fixed size
// and rate arrive on its standard input, bottom row first as OpenGL reads
// them (ffmpeg flips them), and the sound track is taken from an audio file
// from a given time in it (0 unless set), where the first frame starts. The result is x264 video in yuv420p with AAC sound
// that ends with the last frame (cut there, or padded with silence where the
// frames run past the music), its index at the front so that it plays while
// it downloads.
//
// ffmpeg writes to a temporary file in the output's folder, made here
// exclusively and never through a link (a name that exists, a planted link
// above all, is passed over for the next), and reached by ffmpeg only
// through the descriptor this process opened, never by its name.
// closeVideoPipe ends the input, waits for ffmpeg to finalise the file, and
// renames it to the output name only when ffmpeg succeeded and the name still
// is that file; on any failure the temporary file is removed and the output
// name is left as it was. ffmpeg runs in its
// own process group, so a Ctrl+C at the terminal reaches only this program,
// which can then close the pipe in order.
//
// One pipe per caller-owned record. writeVideoFrame may run on a thread of
// its own (it only writes to a file descriptor); open and close belong to
// one thread. Failures return -1 with one message in the caller's buffer.
// The process must ignore SIGPIPE (the capture does), so that a pipe whose
// reader has gone away fails a write instead of ending the program.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

struct VideoPipeSettings {
    int width;   // pixels, even
    int height;  // pixels, even
    int fps;     // frames per second
    std::string audioPath;   // the sound track
    std::string outputPath;  // the finished MP4
    double audioStartSeconds = 0.0;  // the sound track's time at the first frame
    bool lossless = false;   // FFV1 in Matroska, no sound track
    std::string partsList = "";  // when set, the lossless parts to join (an ffmpeg concat list); no frames come
};

struct VideoPipe {
    pid_t pid;         // ffmpeg; 0 when not running
    int input;         // its standard input; -1 when closed
    int log;           // its standard error, an unlinked temporary file; -1 when none
    int file;          // the temporary file, as made here; -1 when closed
    std::string temporaryPath;
    std::string outputPath;
    std::string audioPath;
};

// The temporary file's name: hidden, beside `outputPath`, unique to this
// process and to the attempt (1, 2, ... while names are taken), always with a
// folder part so that it never reads as an option.
std::string videoTemporaryPath(const std::string& outputPath, int processId, int attempt = 1);

// 0 with ffmpeg running and the temporary file made; -1 (nothing left
// behind) when the output's folder takes no file or ffmpeg cannot be started.
int openVideoPipe(VideoPipe* pipe, const VideoPipeSettings& settings, char* error, size_t errorSize);
// Writes one whole frame. -1 when ffmpeg no longer reads (it ended or
// failed); closeVideoPipe then tells which.
int writeVideoFrame(VideoPipe* pipe, const void* pixels, size_t bytes);
// Ends the input and waits for ffmpeg. 0 when the output file now holds the
// video; -1 with ffmpeg's own last message otherwise (temporary file removed).
int closeVideoPipe(VideoPipe* pipe, char* error, size_t errorSize);
// The same, but the video goes to a new name beside the output (the first
// of videoPartialPath's names that is free) and the output is left alone:
// a capture cut short must not replace a complete file. `keptPath` gets the
// name used.
int closeVideoPipeAside(VideoPipe* pipe, std::string* keptPath, char* error, size_t errorSize);
// "out.mp4" -> "out.partial.mp4", then "out.partial-2.mp4", ... for attempt
// 1, 2, ...; a name without an extension gets ".partial" at its end.
std::string videoPartialPath(const std::string& outputPath, int attempt);
// True once ffmpeg has ended (for a join, which sends no frames); it is
// still waited for by closeVideoPipe.
bool videoPipeEnded(const VideoPipe* pipe);
// Stops ffmpeg and removes the temporary file: no output, no message.
// Closes the input: no thread may be writing to it any more.
void abandonVideoPipe(VideoPipe* pipe);
// Ends ffmpeg at once and leaves the rest to abandonVideoPipe: a write under
// way on another thread fails now (its reader is gone) instead of blocking,
// and the input stays open until that thread has stopped.
void interruptVideoPipe(const VideoPipe* pipe);
