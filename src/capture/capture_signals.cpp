#include "capture/capture_signals.h"

#include <signal.h>

#include <csignal>

namespace {

volatile sig_atomic_t stopRequested = 0;

void requestStop(int signalNumber) { stopRequested = signalNumber; }

}  // namespace

void installCaptureSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int captureStopSignal() { return (int)stopRequested; }

int captureStoppedStatus() { return 128 + (int)stopRequested; }
