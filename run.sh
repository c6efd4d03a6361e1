#!/usr/bin/env bash
# Sets up, then plays the demo from demo/. Arguments (-editor, -loop) pass through.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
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
