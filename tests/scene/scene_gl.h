// The scene's GL tests' common ground: a private X server, a player-style
// window with its context, the entry points, the shaders and textures of a
// folder (which becomes the working directory), and the particle cloud.
// Made once per test process; main thread.
#pragma once
#include <cstdlib>
#include <string>

// Empty when all is ready; otherwise what failed.
std::string startSceneGl(const char* folder);
void stopSceneGl();

// In a test's SetUp: without the GL set-up the test cannot run; that fails
// under CI and is a skip elsewhere.
#define REQUIRE_SCENE_GL(failure)                                                          \
    do {                                                                                   \
        if ((failure).empty()) break;                                                      \
        if (std::getenv("CI")) FAIL() << "no GL context under CI: " << (failure);          \
        GTEST_SKIP() << "no GL context: " << (failure);                                    \
    } while (0)
