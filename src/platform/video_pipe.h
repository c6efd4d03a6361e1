// Video pipe: raw frames in, one finished H.264/AAC MP4 file out, by way of
// the system's `ffmpeg` program. For a capture made in parts (the farm):
//   - a part holds its frames alone, without the sound track (withSound
//     false); every part starts with a key frame of its own;
//   - the frames can also go, in the same run, to a lossless copy beside the
//     video (losslessCopyPath: FFV1, an intra-frame lossless codec, in
//     Matroska), or to such a lossless file alone (lossless);
//   - the sound track alone (soundOnly), exactly as a video of the given
//     length carries it, made while the parts are drawn;
//   - a join (partsList, an ffmpeg concat list) copies the parts' coded
//     pictures one after another without decoding them and adds the sound
//     once over the whole length: AAC into an MP4 from H.264 parts (copied
//     from joinSoundPath when given, the same packets), or FLAC into
//     Matroska from lossless parts (lossless), whose timestamps are then set
//     to those a one-run lossless video has.
// The H.264 encoder is pinned (videoEncoderArguments): a fixed thread count,
// headers that do not depend on the content (so parts join), and x264's
// CPU-independent algorithms, so the same frames give the same bytes on any
// machine, whether drawn in one run or in parts.
//
// openVideoPipe starts ffmpeg with an explicit argument vector (never a shell
// line, so no file name is ever interpreted): raw RGBA frames of a fixed size
// and rate arrive on its standard input, bottom row first as OpenGL reads
// them (ffmpeg flips them), and the sound track is taken from an audio file
// from a given time in it (0 unless set), where the first frame starts. The
// result is x264 video in yuv420p with AAC sound that ends with the last
// frame (cut there, or padded with silence where the frames run past the
// music), its index at the front so that it plays while it downloads.
//
// ffmpeg writes to a temporary file in the output's folder (and one beside
// the lossless copy), made here exclusively and never through a link (a name
// that exists, a planted link above all, is passed over for the next), and
// reached by ffmpeg only through the descriptor this process opened, never by
// its name. closeVideoPipe ends the input, waits for ffmpeg to finalise the
// file, and renames it to the output name only when ffmpeg succeeded and the
// name still is that file; on any failure the temporary files are removed and
// the output name is left as it was. ffmpeg runs in its own process group, so
// a Ctrl+C at the terminal reaches only this program, which can then close
// the pipe in order.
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
#include <vector>

struct VideoPipeSettings {
    int width;   // pixels, even
    int height;  // pixels, even
    int fps;     // frames per second
    std::string audioPath;   // the sound track
    std::string outputPath;  // the finished MP4
    double audioStartSeconds = 0.0;  // the sound track's time at the first frame
    double seconds = 0.0;    // the video's length when known: the sound is cut to it
    bool lossless = false;   // FFV1 in Matroska (no sound track, unless joining)
    bool withSound = true;   // false: the frames alone, a part to be joined
    std::string losslessCopyPath = "";  // when set, the frames also go here, losslessly
    std::string partsList = "";  // when set, the parts to join (an ffmpeg concat list); no frames come
    std::string joinSoundPath = "";  // with partsList: their sound track, made with soundOnly
    bool soundOnly = false;  // the sound track alone (AAC in MP4); no frames come
};

struct VideoPipe {
    pid_t pid;         // ffmpeg; 0 when not running
    int input;         // its standard input; -1 when closed
    int log;           // its standard error, an unlinked temporary file; -1 when none
    int file;          // the temporary file, as made here; -1 when closed
    std::string temporaryPath;
    std::string outputPath;
    std::string audioPath;
    int copyFile;      // the lossless copy's temporary file; -1 when none
    std::string copyTemporaryPath;
    std::string copyPath;
};

// The H.264 encoder's settings, as every capture uses them (pinned), or
// x264's own choices of threads and CPU code path (for the benchmark that
// measures what pinning costs): ffmpeg's output options, codec to pixel format.
std::vector<std::string> videoEncoderArguments(bool pinned = true);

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
// Ends the input and waits for ffmpeg. 0 when the output file (and the
// lossless copy, when asked) now holds the video; -1 with ffmpeg's own last
// message otherwise (temporary files removed).
int closeVideoPipe(VideoPipe* pipe, char* error, size_t errorSize);
// The same, but the video goes to a new name beside the output (the first
// of videoPartialPath's names that is free) and the output is left alone:
// a capture cut short must not replace a complete file. `keptPath` gets the
// name used. The lossless copy, if any, is not kept.
int closeVideoPipeAside(VideoPipe* pipe, std::string* keptPath, char* error, size_t errorSize);
// "out.mp4" -> "out.partial.mp4", then "out.partial-2.mp4", ... for attempt
// 1, 2, ...; a name without an extension gets ".partial" at its end.
std::string videoPartialPath(const std::string& outputPath, int attempt);
// True once ffmpeg has ended (for a join or a sound track, which send no
// frames); it is still waited for by closeVideoPipe.
bool videoPipeEnded(const VideoPipe* pipe);
// Stops ffmpeg and removes the temporary files: no output, no message.
// Closes the input: no thread may be writing to it any more.
void abandonVideoPipe(VideoPipe* pipe);
// Ends ffmpeg at once and leaves the rest to abandonVideoPipe: a write under
// way on another thread fails now (its reader is gone) instead of blocking,
// and the input stays open until that thread has stopped.
void interruptVideoPipe(const VideoPipe* pipe);
