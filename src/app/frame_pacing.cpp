#include "app/frame_pacing.h"

#include <chrono>

#include "platform/window.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point passStart;
Clock::time_point lastPresented;

double secondsSince(Clock::time_point then) { return std::chrono::duration<double>(Clock::now() - then).count(); }
}  // namespace

double restSeconds(double passSeconds, int refreshRate, double idleSeconds) {
    double frame = 1.0 / (refreshRate > 0 ? refreshRate : kUnknownRefreshRate);
    if (idleSeconds >= kSettledSeconds && frame < kSettledLookSeconds) frame = kSettledLookSeconds;
    const double rest = frame - passSeconds;
    return rest > 0.0 ? rest : 0.0;
}

void beginPacedPass() { passStart = Clock::now(); }

void endPacedPass(bool presented) {
    if (presented) {
        lastPresented = Clock::now();
        return;
    }
    waitForWindowEvent(restSeconds(secondsSince(passStart), displayRefreshRate(), secondsSince(lastPresented)));
}
