// particle-demo: plays "music.mp3" with the keyframed point cloud, or, with
// "-editor", runs the keyframe editor around it; both always exit with status
// 0. "-capture FILE" writes the demonstration to a video file instead,
// "-tempo" prints the music's detected tempo, and "-new DIR MUSIC" makes a
// new piece for the user's music. "--help" prints the usage; an
// unknown argument is refused with status 2.
#include <cstdio>

#include "app/arguments.h"
#include "app/autosave.h"
#include "capture/capture.h"
#include "app/main_loop.h"
#include "app/new_piece.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/tempo_mode.h"
#include "platform/window.h"

namespace {
// The X server went away: the keyframes still reach the disk, and the run
// ends as every run of the program does.
int endAfterLostDisplay() {
    saveAutosave();
    std::fprintf(stderr, "the connection to the display was lost\n");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // "--help", and arguments the program does not know, before anything else.
    int lineStatus = answerCommandLine(argc, argv);
    if (lineStatus >= 0) return lineStatus;
    // "-capture FILE" renders a video file instead of playing (capture.h);
    // without it the line goes to the player untouched.
    // "-new DIR MUSIC" makes a piece of the user's own and exits.
    int newStatus = newPieceMain(argc, argv);
    if (newStatus >= 0) return newStatus;
    int captureStatus = captureMain(argc, argv);
    if (captureStatus >= 0) return captureStatus;
    int tempoStatus = tempoMain(argc, argv);
    if (tempoStatus >= 0) return tempoStatus;
    if (startUp(argc, argv) != 0) return 0;
    // From here on every end of an editor run writes the autosave, the X
    // server going away included.
    setDisplayLostHandler(endAfterLostDisplay);
    runMainLoop();
    shutDown();
    return 0;
}
