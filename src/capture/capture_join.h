// The capture's last step when it was made in parts: "-join LIST" draws
// nothing, and has ffmpeg copy the coded pictures of the parts named in LIST
// one after another (its concat demuxer, no decoding or encoding: seconds
// for the whole piece) and encode the music once over the whole length, so
// that the sound runs on across the joins. H.264 parts (each a capture of its
// frames with "-no-sound", which starts with a key frame and shares the
// pinned encoder's headers) make an MP4 with AAC (encoded here, or copied
// from "-join-sound"); with "-lossless", lossless
// parts make a lossless master in Matroska with FLAC, the very frames and
// times a one-run "-capture -lossless" writes.
//
// The output follows the capture's rules: a temporary file beside it that
// replaces it only when ffmpeg succeeded. Ctrl+C, SIGTERM or SIGHUP abandon
// the join with nothing written. Main thread. The exit status, after one
// line on standard error.
//
// "-sound-only" makes the sound track alone, the very packets the join would
// encode, so that it can be made while the parts are drawn and the join
// copies it ("-join-sound") instead of encoding minutes of music last.
#pragma once
#include "capture/capture_options.h"

int joinCaptureParts(const CaptureOptions& options, int frames);
int makeCaptureSound(const CaptureOptions& options, int frames);
