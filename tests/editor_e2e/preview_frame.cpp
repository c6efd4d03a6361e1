// preview_frame DIR OUT T: the editor's preview picture at time T as a fresh
// renderFrame draws it, for comparison with what a running editor shows. In
// DIR it runs the program's start-up in player mode (window, loaders, cloud,
// music, "script.txt"), then draws the editor's frame at T (1200 x 675 at
// the lower left, copied into "renderTarget") twice, since Mesa draws a
// process's first frame a few pixels differently, and writes the texture to
// OUT: raw RGB bytes, 1200 x 675, its first row first, which is the order the
// preview shows them in from the top. Exit status 0, or 1 with a line on
// standard error.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "playback/playback_clock.h"
#include "app/startup.h"
#include "common/error_text.h"
#include "gpu/texture_manager.h"
#include "scene/frame_renderer.h"

int main(int argc, char** argv) {
    if (argc != 4 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: preview_frame DIR OUT T\n");
        return 1;
    }
    const char* programName[] = {"particle-demo"};
    if (startUp(1, programName) != 0) return 1;
    playbackClock.editorMode = true;
    playbackClock.currentTime = std::atof(argv[3]);
    renderFrame((float)playbackClock.currentTime);
    renderFrame((float)playbackClock.currentTime);
    glFinish();

    static ErrorText errorText;
    GLuint target = 0;
    if (findTexture("renderTarget", &target, errorText) != 0) {
        std::fprintf(stderr, "preview_frame: %s\n", errorText);
        return 1;
    }
    std::vector<unsigned char> pixels((size_t)1200 * 675 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, target);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(pixels.data(), 1, pixels.size(), out) != pixels.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "preview_frame: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
