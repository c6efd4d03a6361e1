// For a test whose server would not start (JACK, Slurm, ...): skipped on a
// developer's machine, a failure when CI is set, so a green CI run never
// hides an untested path.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#define SKIP_WITHOUT_SERVER_UNLESS_CI(why)                                        \
    do {                                                                          \
        if (std::getenv("CI")) GTEST_FAIL() << (why) << " (CI is set: no skipping)"; \
        GTEST_SKIP() << (why);                                                    \
    } while (0)
