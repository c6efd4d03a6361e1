#include "capture/capture_session.h"

void abandonCaptureSession(CaptureSession* session) {
    // ffmpeg first, so that a write under way fails at once; then the writer
    // ends; only then is the descriptor it wrote to closed (and free for reuse).
    interruptVideoPipe(&session->pipe);
    if (session->writer.thread.joinable()) stopFrameWriter(&session->writer);
    abandonVideoPipe(&session->pipe);
}
