#!/usr/bin/env bash
# Runs one fuzz target for a set time: scripts/fuzz.sh script|program-file [seconds]
# Builds build-fuzz with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and fuzzes from a copy of the target's seed corpus in tests/fuzz/corpus/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
target="${1:?usage: scripts/fuzz.sh script|program-file [seconds]}"
seconds="${2:-600}"
"$root/scripts/install-packages.sh" scripts/packages.txt scripts/test-packages.txt

if [[ ! -f build-fuzz/build.ninja ]]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPD_SANITIZE=address -DPD_FUZZ=ON -DPD_SUBSYSTEMS="common;timeline;platform;gpu" \
        -DPD_TEST_DIRS=fuzz -DPD_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target "fuzz-$target"

corpus="build-fuzz/corpus-$target"
mkdir -p "$corpus"
cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
dict=()
[[ -f "tests/fuzz/$target.dict" ]] && dict=(-dict="tests/fuzz/$target.dict")
exec "build-fuzz/fuzz-$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$target-" "$corpus"
