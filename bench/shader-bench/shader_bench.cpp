// shader-bench: the cost of the shipped cloud program ("main.gprg") beside a
// pass-through program over the same 4,096,000 points, at moments of the
// default script.
//
// Run under a display (xvfb-run here). It copies demo/shaders and
// demo/textures into a scratch folder with one more program, "floor.gprg"
// (position and premultiplied colour passed through), loads them as the
// player does, and then, at each sample time, draws the cloud once with each
// program, alternately, several rounds: each draw alone, glFinish after it.
// Alternating keeps a shared machine's load changes out of the ratio. The
// main thread's CPU time is the steadier figure: the vertex stage and the
// point set-up run there. Output: one "name: value" line each.
#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "scene/particle_cloud.h"
#include "timeline/interpolate.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

const char* const kFloorVertex =
    "#version 330 compatibility\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec4 colour;\n"
    "out vec4 pointColour;\n"
    "void main() { gl_Position = vec4(position * 0.6, 1.0); pointColour = vec4(colour.rgb * colour.a, colour.a) * 0.05; }\n";
const char* const kFloorFragment =
    "#version 330 compatibility\n"
    "in vec4 pointColour;\n"
    "out vec4 fragColour;\n"
    "void main() { fragColour = pointColour; }\n";

double clockMs(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

bool writeFile(const std::string& path, const char* text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fputs(text, file);
    return std::fclose(file) == 0;
}

// The uniforms as the frame renderer fills them from the 18 values.
void setCloudUniforms(GLuint program, float t)
{
    float values[18];
    interpolateValues(t, values);
    float m[16];
    m[0] = 0.0f;
    const int fromValue[16] = {-1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1, 2, 3, 4, 5};
    for (int k = 1; k < 16; ++k) m[k] = k >= 13 ? values[fromValue[k]] * 0.5f : values[fromValue[k]];
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(program, "r"), 1, GL_FALSE, m);
    m[1] = values[6], m[2] = values[7], m[3] = values[8];
    ep::glUniformMatrix4fv(ep::glGetUniformLocation(program, "R"), 1, GL_FALSE, m);
    ep::glUniform1f(ep::glGetUniformLocation(program, "time"), t);
}

struct Sample {
    double wallMs, threadMs;
};

Sample draw(GLuint program, bool cloud, float t)
{
    double wall = clockMs(CLOCK_MONOTONIC), thread = clockMs(CLOCK_THREAD_CPUTIME_ID);
    glClearColor(0.35f, 0.25f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ep::glBindVertexArray(particleCloud.vertexArray);
    ep::glUseProgram(program);
    if (cloud) setCloudUniforms(program, t);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_POINTS, 0, 4096000);
    glFinish();
    ep::glBindVertexArray(0);
    return {clockMs(CLOCK_MONOTONIC) - wall, clockMs(CLOCK_THREAD_CPUTIME_ID) - thread};
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char scratch[] = "/tmp/shader-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    std::string dir = scratch;
    std::string copy = "cp -r " DEMO_DIR "/shaders " DEMO_DIR "/textures " + dir + "/";
    if (std::system(copy.c_str()) != 0 || !writeFile(dir + "/shaders/floor.vlsl", kFloorVertex) ||
        !writeFile(dir + "/shaders/floor.flsl", kFloorFragment) ||
        !writeFile(dir + "/shaders/floor.gprg", "floor.vlsl floor.flsl\n")) {
        std::fprintf(stderr, "shader-bench: cannot prepare %s\n", scratch);
        return 1;
    }
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Player, &step)) {
        std::fprintf(stderr, "shader-bench: no window (%s); run under a display\n", step ? step : "?");
        return 1;
    }
    static ErrorText errorText;
    FILE* script = std::fopen(DEMO_DIR "/script.txt", "rb");
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0 || chdir(scratch) != 0 || loadShaders(errorText) != 0 ||
        loadTextures(errorText) != 0 || !script) {
        std::fprintf(stderr, "shader-bench: %s\n", script ? errorText : "no demo/script.txt");
        return 1;
    }
    loadScript(script);
    std::fclose(script);
    buildParticleCloud();
    GLuint cloudProgram = 0, floorProgram = 0;
    findProgram("main.gprg", &cloudProgram, errorText);
    findProgram("floor.gprg", &floorProgram, errorText);
    glViewport(0, 0, 1920, 1080);

    // One moment in each part of the piece; the first draws compile the programs.
    const float times[] = {8, 30, 50, 70, 96, 112, 124, 136, 152, 170};
    draw(cloudProgram, true, 0.0f);
    draw(floorProgram, false, 0.0f);
    std::vector<double> cloudWall, floorWall, cloudThread, floorThread;
    for (float t : times) {
        std::vector<double> cloudAt, floorAt;
        for (int r = 0; r < rounds; ++r) {
            Sample c = draw(cloudProgram, true, t);
            Sample f = draw(floorProgram, false, t);
            cloudWall.push_back(c.wallMs), cloudThread.push_back(c.threadMs), cloudAt.push_back(c.threadMs);
            floorWall.push_back(f.wallMs), floorThread.push_back(f.threadMs), floorAt.push_back(f.threadMs);
        }
        std::printf("thread_ratio_at_%g_s: %.2f\n", t, median(cloudAt) / median(floorAt));
    }
    std::printf("cloud_draw_ms: %.1f\n", median(cloudWall));
    std::printf("floor_draw_ms: %.1f\n", median(floorWall));
    std::printf("draw_ratio: %.2f\n", median(cloudWall) / median(floorWall));
    std::printf("cloud_thread_cpu_ms: %.1f\n", median(cloudThread));
    std::printf("floor_thread_cpu_ms: %.1f\n", median(floorThread));
    std::printf("thread_cpu_ratio: %.2f\n", median(cloudThread) / median(floorThread));
    destroyMainWindow();
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
