#include "app/frame_pacing.h"

#include <chrono>

#include "platform/window.h"

namespace {
std::chrono::steady_clock::time_point passStart;
}

double restSeconds(double passSeconds, int refreshRate) {
    const int rate = refreshRate > 0 ? refreshRate : kUnknownRefreshRate;
    const double rest = 1.0 / rate - passSeconds;
    return rest > 0.0 ? rest : 0.0;
}

void beginPacedPass() { passStart = std::chrono::steady_clock::now(); }

void restUntilNextFrame() {
    const double passSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - passStart).count();
    waitForWindowEvent(restSeconds(passSeconds, displayRefreshRate()));
}
