// The capture's last step when it was made in parts: "-join LIST" draws
// nothing, and has ffmpeg read the lossless parts named in LIST one after
// another (its concat demuxer, no re-encoding) and encode them once into the
// output with the music over the whole length, with the capture's own
// encoder settings (video_pipe.h): the frames a one-process capture of the
// same stretch would have written, and one unbroken sound track.
//
// The output follows the capture's rules: a temporary file beside it that
// replaces it only when ffmpeg succeeded. Ctrl+C, SIGTERM or SIGHUP abandon
// the join with nothing written. Main thread. The exit status, after one
// line on standard error.
#pragma once
#include "capture/capture_options.h"

int joinCaptureParts(const CaptureOptions& options, int frames);
