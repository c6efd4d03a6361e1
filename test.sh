#!/usr/bin/env bash
# Sets up, then runs every test: build/'s tests in three runs (tests/CMakeLists.txt
# says which test goes where), while the sanitizer builds are made beside them
# at the lowest priority; then the unit tests of the thread-shared code under
# ThreadSanitizer and those of the other core suites under AddressSanitizer
# with UndefinedBehaviorSanitizer. At the end it prints each stage's wall and
# CPU time and the ten slowest tests.
# Run again with nothing changed, it only runs the tests.
# `ctest --test-dir build -LE slow` runs the fast set alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source "$root/scripts/stage-times.sh"

# The tests' own packages first, so the set-up's build takes the tests; a
# build configured before GoogleTest was there is configured again.
stage packages "$root/scripts/install-packages.sh" scripts/packages.txt scripts/test-packages.txt
# Our own builds fail on a warning, a user's do not (PD_WERROR): build/ is
# configured so when it is not yet, and again when it was configured before
# GoogleTest was there.
build_all() {
    local generator=()
    [[ -f build/CMakeCache.txt ]] || generator=(-G Ninja)
    if ! grep -qs '^PD_WERROR:BOOL=ON$' build/CMakeCache.txt ||
        grep -qs '^GTest_DIR:PATH=.*NOTFOUND' build/CMakeCache.txt; then
        cmake -S . -B build "${generator[@]}" -DPD_WERROR=ON >/dev/null || return
    fi
    "$root/scripts/setup.sh"
}
stage build build_all

# A sanitizer build is configured when it has not been with these arguments,
# and builds the tests of its suites only.
sanitizer_build() {  # dir, sanitizer
    local dir="$1" args
    args=(-DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE="$2" -DPD_WERROR=ON -DPD_BENCH=OFF -DPD_TEST_DIRS=)
    if [[ ! -f "$dir/build.ninja" || "$(cat "$dir/configured-with" 2>/dev/null)" != "${args[*]}" ]]; then
        cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null || return
        echo "${args[*]}" >"$dir/configured-with"
    fi
    cmake --build "$dir" --target tests
}
sanitizer_builds() {
    local status=0
    echo "== ThreadSanitizer build"
    sanitizer_build build-tsan thread || status=$?
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
    sanitizer_build build-asan address || status=$?
    return "$status"
}

failed=()
tests() {  # stage name, ctest arguments: a failed run is told at the end, after the other runs
    ctest_stage "$@" --output-on-failure || failed+=("$1")
}

# The sanitizer builds take the CPU the plain build's tests leave: much of the
# slow tests' time goes into waiting (on the pointer, a file, a server), and a
# build at the lowest priority fills it without slowing them. Their tests run
# once the builds are done.
background_stage sanitizer-builds sanitizer_builds

echo "== The fast tests"
tests fast-tests --test-dir build -LE 'slow|sanitized' -j2
echo "== Slow tests that wait, four at a time"
tests waiting-tests --test-dir build -L waits -j4
# PD_SLOW_JOBS: how many of them at a time (2: both cores, as the tests were tuned).
echo "== The other slow tests: ${PD_SLOW_JOBS:-2} at a time, or alone where they say so"
tests slow-tests --test-dir build -L slow -LE waits -j"${PD_SLOW_JOBS:-2}"

echo "== The sanitizer builds, made beside the tests above"
if wait_background_stage sanitizer-builds; then
    echo "== ThreadSanitizer: the keyframe list shared with the MIDI thread, the music clock shared with the audio thread, the capture's writer thread"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" tests tsan-tests --test-dir build-tsan -L fast -j2
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the unit tests of the core suites and the fuzz targets' corpora"
    ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" tests asan-tests --test-dir build-asan -L fast -j2
else
    failed+=(sanitizer-builds)
fi

if ((${#failed[@]})); then
    echo "test.sh: failed: ${failed[*]}" >&2
    exit 1
fi
