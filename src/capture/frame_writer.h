// The capture's writer thread: feeds finished frames to ffmpeg so that the
// main thread draws the next frame while the last one goes down the pipe.
//
// One frame at a time: the main thread hands over a frame's pixels (a mapped
// read-back buffer) and may reuse that memory only once the writer is idle
// again. After a failed write the writer takes no more frames (ffmpeg stopped
// reading) and tells so when waited for. The record is the caller's; start
// and stop belong to the main thread.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/video_pipe.h"

struct FrameWriter {
    std::mutex mutex;
    std::condition_variable changed;
    const void* pixels = nullptr;  // the frame being written; null while idle
    size_t bytes = 0;
    bool failed = false;  // a write failed: ffmpeg stopped reading
    bool quit = false;
    VideoPipe* pipe = nullptr;
    std::thread thread;
};

void startFrameWriter(FrameWriter* writer, VideoPipe* pipe, size_t frameBytes);
// Waits until the writer is idle; false once a write has failed.
bool waitForFrameWriter(FrameWriter* writer);
// Gives the writer a frame; it must be idle (waitForFrameWriter first).
void handFrameOver(FrameWriter* writer, const void* pixels);
// Lets the frame in hand finish, then ends the thread.
void stopFrameWriter(FrameWriter* writer);
