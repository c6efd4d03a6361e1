#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs that are missing (one
# apt-get update first, only when something is missing), gives the demo an
# editor autosave made from its script (so a first editor run opens the
# piece), then configures build/ when it is not yet and builds the targets
# given (default: everything). Run again it installs nothing, rebuilds only
# what changed and leaves an existing autosave alone.
#   scripts/setup.sh play    # only the program and the content it plays (run.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-packages.sh"
"$root/scripts/seed-autosave.sh" demo

# One line before the wait, so a newcomer knows what it is for.
case "$*" in
    "") what="everything (the program, its content, the tests and the benchmarks)" ;;
    play) what="the program and the content it plays" ;;
    *) what="$*" ;;
esac
if [[ -f build/.ninja_log ]]; then
    echo "setup: building what changed of $what in build/"
else
    echo "setup: building $what in build/; the first time takes a few minutes"
fi
if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build "${targets[@]}"
