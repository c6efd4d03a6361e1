// particle-demo: plays "music.mp3" with the keyframed point cloud, or, with
// "-editor", runs the keyframe editor around it. Always exits with status 0.
#include "app/main_loop.h"
#include "app/shutdown.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    if (startUp(argc, argv) != 0) return 0;
    runMainLoop();
    shutDown();
    return 0;
}
