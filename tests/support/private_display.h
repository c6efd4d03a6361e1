// A private X server (Xvfb) for the test suites that need a real display.
//
// startPrivateDisplay launches Xvfb on a display number it picks itself
// (-displayfd), waits until the server is ready, and points DISPLAY at it;
// stopPrivateDisplay ends it, and it also ends with the test process if that
// crashes. One per process; main thread. Whole-program tests use the
// end-to-end harness (tests/e2e/harness.h) instead.
#pragma once
#include <string>

// `screen` like "1920x1080x24". False with the reason in `error`.
bool startPrivateDisplay(const char* screen, std::string* error);
void stopPrivateDisplay();
