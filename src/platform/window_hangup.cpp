// SIGHUP as a close request: see window_internal.h. The handler only sets a
// flag; the event pump reads it on the main thread.
#include <signal.h>

#include "platform/window_internal.h"

namespace {

volatile sig_atomic_t hangupArrived = 0;

void onHangup(int) { hangupArrived = 1; }

}  // namespace

void watchHangup() {
    struct sigaction action = {};
    action.sa_handler = onHangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool takeHangup() {
    if (!hangupArrived) return false;
    hangupArrived = 0;
    return true;
}
