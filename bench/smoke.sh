#!/usr/bin/env bash
# A benchmark's smoke run, as a test: bench/smoke.sh [--display[=WxH]] DEMO_DIR PROGRAM [ARGUMENTS...]
# Runs the benchmark once, with the arguments that make it quick, in a scratch
# copy of the demo folder (under a private virtual display with --display, of
# 1920x1080 or the size given).
# It passes when the benchmark ends with status 0 having printed at least one
# "name: value" figure; the figures themselves are not judged here.
set -euo pipefail
with_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/with-display.sh"
display=0
screen=1920x1080
if [[ "${1:-}" == --display* ]]; then
    display=1
    if [[ "$1" == --display=* ]]; then screen="${1#--display=}"; fi
    shift
fi
demo="$(realpath "$1")"
program="$(realpath "$2")"
shift 2
scratch="$(mktemp -d /tmp/pd-bench-smoke-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$demo"/. "$scratch"/
cd "$scratch"
run=("$program" "$@")
if ((display)); then
    run=("$with_display" -screen "${screen}x24" "${run[@]}")
fi
status=0
SDL_AUDIODRIVER=dummy "${run[@]}" >"$scratch/.figures" || status=$?
cat "$scratch/.figures"
if ((status != 0)); then
    echo "smoke: $program ended with status $status" >&2
    exit 1
fi
if ! grep -Eq '^[A-Za-z0-9_.<>-]+: ' "$scratch/.figures"; then
    echo "smoke: $program printed no figure" >&2
    exit 1
fi
