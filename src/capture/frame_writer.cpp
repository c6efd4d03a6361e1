#include "capture/frame_writer.h"

namespace {

void writeFrames(FrameWriter* writer) {
    std::unique_lock<std::mutex> lock(writer->mutex);
    for (;;) {
        writer->changed.wait(lock, [writer] { return writer->pixels != nullptr || writer->quit; });
        if (!writer->pixels) return;
        const void* pixels = writer->pixels;
        bool skip = writer->failed;
        lock.unlock();
        bool ok = skip || writeVideoFrame(writer->pipe, pixels, writer->bytes) == 0;
        lock.lock();
        if (!ok) writer->failed = true;
        writer->pixels = nullptr;
        writer->changed.notify_all();
    }
}

}  // namespace

void startFrameWriter(FrameWriter* writer, VideoPipe* pipe, size_t frameBytes) {
    writer->pipe = pipe;
    writer->bytes = frameBytes;
    writer->thread = std::thread(writeFrames, writer);
}

bool waitForFrameWriter(FrameWriter* writer) {
    std::unique_lock<std::mutex> lock(writer->mutex);
    writer->changed.wait(lock, [writer] { return writer->pixels == nullptr; });
    return !writer->failed;
}

void handFrameOver(FrameWriter* writer, const void* pixels) {
    std::lock_guard<std::mutex> lock(writer->mutex);
    writer->pixels = pixels;
    writer->changed.notify_all();
}

void stopFrameWriter(FrameWriter* writer) {
    {
        std::lock_guard<std::mutex> lock(writer->mutex);
        writer->quit = true;
        writer->changed.notify_all();
    }
    writer->thread.join();
}
