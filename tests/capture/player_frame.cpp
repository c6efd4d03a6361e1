// player_frame DIR OUT T...: the player's own frames at given times, for
// comparison with a capture. In DIR it runs the player's start-up exactly
// (full-screen window, loaders, cloud, music, "script.txt"), then draws the
// frame at each time T with the player's renderer and writes what its back
// buffer holds to OUT-<n>.rgb: raw RGB bytes, top row first, at the window's
// size (the screen's, on a private X server of the capture's size).
// Exit status 0, or 1 with a line on standard error.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "playback/playback_clock.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/window_proc.h"
#include "platform/window.h"
#include "scene/frame_renderer.h"

int main(int argc, char** argv) {
    if (argc < 4 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: player_frame DIR OUT T...\n");
        return 1;
    }
    const char* programName[] = {"particle-demo"};
    if (startUp(1, programName) != 0) return 1;
    WindowEvent event;
    while (pollWindowEvent(&event)) windowProcedure(event);  // the first size, as the loop would take it

    ClientRect rect = mainWindowClientRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    std::vector<unsigned char> pixels((size_t)width * (size_t)height * 3);
    for (int n = 3; n < argc; ++n) {
        playbackClock.currentTime = std::atof(argv[n]);
        renderFrame((float)playbackClock.currentTime);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        std::string path = std::string(argv[2]) + "-" + std::to_string(n - 3) + ".rgb";
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return 1;
        // GL's rows run bottom to top; a picture's top to bottom.
        for (int y = height - 1; y >= 0; --y) std::fwrite(&pixels[(size_t)y * width * 3], 1, (size_t)width * 3, out);
        std::fclose(out);
    }
    shutDown();
    return 0;
}
