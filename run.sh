#!/usr/bin/env bash
# Sets up, then plays the demo from demo/. Arguments (-editor, -loop) pass through.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The program takes editor mode from "-editor" anywhere on its command line.
# An editor under the virtual display below would run unseen, forever.
if [[ -z "${DISPLAY:-}" && " $* " == *-editor* ]]; then
    echo "run.sh: the editor needs a display, and DISPLAY is not set." >&2
    exit 2
fi
"$root/scripts/setup.sh"

if [[ ! -x "$root/build/particle-demo" ]]; then
    echo "run.sh: the build is ready, but there is nothing to play yet (no build/particle-demo)."
    exit 0
fi
cd "$root/demo"
if [[ -z "${DISPLAY:-}" ]]; then
    echo "run.sh: no display here; playing under a virtual display (xvfb-run) until the music ends."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/particle-demo" "$@"
fi
exec "$root/build/particle-demo" "$@"
