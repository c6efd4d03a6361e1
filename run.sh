#!/usr/bin/env bash
# Sets up, then plays the demo from demo/. Arguments (-editor, -loop) pass through.
# Only what playing needs is built: the program, the music and the images.
# With --help (or -h) it only prints the usage: nothing is set up, built or started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for arg in "$@"; do
    [[ "$arg" == "--help" || "$arg" == "-h" ]] || continue
    echo "usage: ./run.sh [-editor] [-loop] [the program's other arguments]"
    echo "Sets up (installs missing packages, builds what playing needs), then plays the demo in demo/;"
    echo "the arguments go to the program. ./test.sh builds and runs every test."
    if [[ -x "$root/build/particle-demo" ]]; then
        echo
        exec "$root/build/particle-demo" --help
    fi
    echo "The program is not built yet: ./run.sh builds it, and its own usage is then shown here too."
    exit 0
done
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
    echo "run.sh: starting the demo under a virtual display (xvfb-run: there is no display here) until the music ends"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/particle-demo" "$@"
fi
echo "run.sh: starting the demo ($root/build/particle-demo${*:+ $*})"
exec "$root/build/particle-demo" "$@"
