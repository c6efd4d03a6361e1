#!/usr/bin/env bash
# Sets up, then plays the demo from demo/. Arguments (-editor, -loop) pass through.
# Only what playing needs is built: the program, the music and the images.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The program takes editor mode from "-editor" anywhere on its command line.
# An editor under the virtual display below would run unseen, forever.
if [[ -z "${DISPLAY:-}" && " $* " == *-editor* ]]; then
    echo "run.sh: the editor needs a display, and DISPLAY is not set." >&2
    exit 2
fi
"$root/scripts/setup.sh" play

if [[ ! -x "$root/build/particle-demo" ]]; then
    echo "run.sh: the build is ready, but there is nothing to play yet (no build/particle-demo)."
    exit 0
fi
cd "$root/demo"
if [[ -z "${DISPLAY:-}" ]]; then
    echo "run.sh: starting the demo under a virtual display of its own (there is no display here)"
    exec "$root/scripts/with-display.sh" -screen 1920x1080x24 "$root/build/particle-demo" "$@"
fi
echo "run.sh: starting the demo ($root/build/particle-demo${*:+ $*})"
exec "$root/build/particle-demo" "$@"
