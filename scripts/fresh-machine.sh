#!/usr/bin/env bash
# The README's two commands as a new user runs them, on a fresh Debian 12 machine:
# clones this repository's HEAD into a fresh root (scripts/fresh-root.sh) and runs
# there, as root, `./run.sh` until its first frames are written, then
# `CI=true ./test.sh`, whole. Then, as a guard, it builds the program as users
# may (Release with GCC, the default build type with Clang), warnings as errors.
# Prints each step's time, ends with the tests' summary, and fails when any step
# fails (nothing runs after a failed run.sh: all of it needs the set-up).
#   scripts/fresh-machine.sh                  # the root in a scratch folder, removed at the end
#   PD_FRESH_KEEP=1 scripts/fresh-machine.sh  # the root is kept, its path printed
# Only committed work is tried: uncommitted changes are left out, with a warning.
# ./run.sh renders its first frames with -capture (5 frames, 320 x 180) rather than
# playing: the player without a display plays the whole piece, minutes long, while
# a capture starts the same program, set-up, build, shaders and cloud included, and
# ends; the video's frames are counted afterwards. Needs root and mmdebstrap.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

fail() {
    echo "fresh-machine: $*" >&2
    exit 1
}
[[ "$(id -u)" == 0 ]] || fail "needs root (the fresh root is made and entered as root)"
command -v mmdebstrap >/dev/null ||
    fail "mmdebstrap is not installed (scripts/install-packages.sh scripts/ci-packages.txt)"

commit="$(git rev-parse HEAD)"
if [[ -n "$(git status --porcelain)" ]]; then
    echo "fresh-machine: warning: uncommitted changes are not tried; the fresh machine gets HEAD ($commit) only" >&2
fi

started=$EPOCHREALTIME
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/pd-fresh-XXXXXX")"
# The root's mounts live only in fresh-root.sh's own namespaces; removal checks anyway.
remove_root() {
    if [[ -n "${PD_FRESH_KEEP:-}" ]]; then
        echo "fresh-machine: the root is kept in $dir"
    elif grep -qF " $dir/" /proc/self/mountinfo; then
        echo "fresh-machine: something is still mounted under $dir; not removed" >&2
    else
        rm -rf --one-file-system "$dir"
    fi
}
trap remove_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step_names=()
step_times=()
step_results=()
step() {  # name, command...: runs it and records its wall time and result
    local name="$1" start=$EPOCHREALTIME status=0
    shift
    echo "== fresh-machine: $name"
    "$@" || status=$?
    step_names+=("$name")
    step_times+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')")
    step_results+=("$([[ $status == 0 ]] && echo ok || echo "failed ($status)")")
    return "$status"
}

# Each step's time, then the tests' summary: the sum of the CTest runs' counts.
summary() {
    local i log="$dir/test.log"
    echo
    echo "== fresh-machine: times (seconds; load average before: $load_before, now: $(cut -d' ' -f1-3 /proc/loadavg))"
    for i in "${!step_names[@]}"; do
        printf '  %-36s %8s  %s\n' "${step_names[$i]}" "${step_times[$i]}" "${step_results[$i]}"
    done
    printf '  %-36s %8s\n' whole "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
    if [[ -f "$log" ]]; then
        # CTest closes each run with "100% tests passed, 0 tests failed out of 81".
        awk '/tests passed, [0-9]+ tests? failed out of/ { failed += $4; total += $NF }
             END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$log"
    fi
}

clone() {
    git clone --quiet --no-checkout "$root" "$dir/root/particle-demo" &&
        git -C "$dir/root/particle-demo" fetch --quiet "$root" "$commit" &&
        git -C "$dir/root/particle-demo" checkout --quiet --detach "$commit"
}

run_first_frames() {
    "$root/scripts/fresh-root.sh" "$dir" bash -c '
        cd /root/particle-demo &&
        ./run.sh -capture first-frames.mp4 -size 320x180 -fps 10 -to 0.5 &&
        frames="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
            -of csv=p=0 demo/first-frames.mp4)" &&
        echo "fresh-machine: demo/first-frames.mp4 holds ${frames:-no} frames" && [[ "$frames" == 5 ]]'
}

# What a user may type instead of the default build: Release with GCC (its -O3
# warns where -O2 does not) and the default build type with Clang, the program
# alone, a warning failing either.
user_builds() {
    "$root/scripts/fresh-root.sh" "$dir" bash -c '
        cd /root/particle-demo &&
        cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPD_WERROR=ON -DPD_TESTS=OFF \
            -DPD_BENCH=OFF >/dev/null &&
        cmake --build build-release --target particle-demo &&
        CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DPD_WERROR=ON -DPD_TESTS=OFF -DPD_BENCH=OFF \
            >/dev/null &&
        cmake --build build-clang --target particle-demo'
}

run_tests() {
    "$root/scripts/fresh-root.sh" "$dir" env CI=true bash -c 'cd /root/particle-demo && exec ./test.sh' 2>&1 |
        tee "$dir/test.log"
}

status=0
echo "fresh-machine: trying $commit in $dir"
if step "fresh root" "$root/scripts/fresh-root.sh" "$dir" && step "clone" clone &&
    step "./run.sh (to the first frames)" run_first_frames; then
    step "CI=true ./test.sh" run_tests || status=1
    step "Release (GCC) and Clang builds" user_builds || status=1
else
    status=1
fi
summary
exit "$status"
