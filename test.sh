#!/usr/bin/env bash
# Sets up, then runs every test: the ThreadSanitizer build of the thread-shared
# code first, then the whole suite of build/. At the end it prints each stage's
# wall and CPU time and the ten slowest tests.
# `ctest --test-dir build -LE slow` runs the fast set alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source "$root/scripts/stage-times.sh"

# The tests' own packages first, so the set-up's build takes the tests; a
# build configured before they were there is configured again.
stage packages "$root/scripts/install-packages.sh" scripts/packages.txt scripts/test-packages.txt
if [[ -f build/build.ninja ]]; then cmake -S . -B build >/dev/null; fi
stage build "$root/scripts/setup.sh"

sanitizer_build() {  # dir, sanitizer, subsystems, test folders
    # Configured every time, so a changed list of subsystems takes effect.
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE="$2" -DPD_SUBSYSTEMS="$3" \
        -DPD_TEST_DIRS="$4" -DPD_BENCH=OFF >/dev/null &&
        cmake --build "$1"
}

echo "== ThreadSanitizer: the keyframe list shared with the MIDI thread, the music clock shared with the audio thread"
stage tsan-build sanitizer_build build-tsan thread "common;timeline;platform;midi;app;gpu;scene;editor" "timeline;midi;audio"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest_stage tsan-tests --test-dir build-tsan -L fast --output-on-failure -j2

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the unit tests"
stage asan-build sanitizer_build build-asan address "common;timeline;platform;midi;app;gpu;scene;editor" "timeline;midi;audio;gpu;scene"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" ctest_stage asan-tests --test-dir build-asan -L fast --output-on-failure -j2

echo "== All tests"
ctest_stage tests --test-dir build --output-on-failure -j2
