// shader-bench: the cost of the shipped cloud program ("main.gprg") beside
// frame-bench's floor (bench_floor.h) over the same 4,096,000 points, at the
// middle of every section of the shipped piece.
//
// Run under a display (xvfb-run here). It loads the demo's shaders, textures,
// cloud and "script.txt" with the program's own loaders, then at each time
// draws the cloud once with each program, alternately, several rounds: each
// draw the same clear, buffers, uniforms (filled by the frame renderer's own
// functions) and blending, with glFinish after it, nothing presented.
// Alternating keeps a shared machine's load changes out of the ratio. Times
// are wall time and the whole process's CPU time: llvmpipe runs the vertex
// stage on the calling thread and rasterises on threads of its own.
// Arguments: [rounds, default 3] [a folder of shaders, textures and
// "script.txt" to measure instead of the demo's, for trying a changed
// shader]. Output: one "name: value" line each.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/particle_cloud.h"
#include "timeline/script_file.h"
#include "bench_clock.h"
#include "bench_floor.h"
#include "bench_stats.h"

namespace {

struct Sample {
    double wallMs, cpuMs;
};

Sample draw(GLuint program, float t) {
    double wall = nowMs();
    double cpu = selfCpuMs();
    drawCloudWith(program, particleCloud.vertexArray, t);
    glFinish();
    return {nowMs() - wall, selfCpuMs() - cpu};
}

bool load(const char* folder, GLuint* cloudProgram) {
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Player, &step)) {
        std::fprintf(stderr, "shader-bench: no window (%s); run under a display\n", step ? step : "?");
        return false;
    }
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0 || chdir(folder) != 0 || loadShaders(errorText) != 0 ||
        loadTextures(errorText) != 0 || findProgram("main.gprg", cloudProgram, errorText) != 0) {
        std::fprintf(stderr, "shader-bench: %s\n", errorText);
        return false;
    }
    if (!loadScriptFile("script.txt")) {
        std::fprintf(stderr, "shader-bench: no %s/script.txt\n", folder);
        return false;
    }
    buildParticleCloud();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    GLuint cloudProgram = 0;
    if (!load(argc > 2 ? argv[2] : DEMO_DIR, &cloudProgram)) return 1;
    GLuint floorProgram = buildFloorProgram();
    if (floorProgram == 0) return 1;
    glViewport(0, 0, 1920, 1080);

    // The first draws compile the programs' variants; they are not counted.
    const std::vector<float> times = pieceTimes();
    draw(cloudProgram, times[0]);
    draw(floorProgram, times[0]);
    std::vector<double> cloudWall, floorWall, cloudCpu, floorCpu, ratios;
    for (float t : times) {
        std::vector<double> cloudAt, floorAt;
        for (int r = 0; r < rounds; ++r) {
            Sample c = draw(cloudProgram, t);
            Sample f = draw(floorProgram, t);
            cloudWall.push_back(c.wallMs), cloudCpu.push_back(c.cpuMs), cloudAt.push_back(c.cpuMs);
            floorWall.push_back(f.wallMs), floorCpu.push_back(f.cpuMs), floorAt.push_back(f.cpuMs);
        }
        ratios.push_back(median(cloudAt) / median(floorAt));
        std::printf("cpu_ratio_at_%g: %.2f\n", t, ratios.back());
    }
    printFigure("cloud_draw_ms", median(cloudWall), 1);
    printFigure("floor_draw_ms", median(floorWall), 1);
    printFigure("draw_ratio", median(cloudWall) / median(floorWall));
    printFigure("cloud_cpu_ms", median(cloudCpu), 1);
    printFigure("floor_cpu_ms", median(floorCpu), 1);
    printFigure("cpu_ratio", median(ratios));
    printFigure("cpu_ratio_max", largest(ratios));
    destroyMainWindow();
    return 0;
}
