#!/usr/bin/env bash
# Sets up, then plays the demo from demo/. Arguments (-editor, -loop) pass through.
# Only what playing needs is built: the program, the music and the images.
#   ./run.sh [-editor] [-loop] [PIECE]   plays (edits) the piece in the folder PIECE instead of demo/
#   ./run.sh -new PIECE MUSIC            makes PIECE, a new piece for MUSIC (particle-demo -new)
# With --help (or -h) it only prints the usage: nothing is set up, built or started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for arg in "$@"; do
    [[ "$arg" == "--help" || "$arg" == "-h" ]] || continue
    echo "usage: ./run.sh [-editor] [-loop] [PIECE] [the program's other arguments]"
    echo "       ./run.sh -new PIECE MUSIC"
    echo "Sets up (installs missing packages, builds what playing needs), then plays the demo in demo/,"
    echo "or the piece in the folder PIECE; the other arguments go to the program. -new makes a new piece"
    echo "for your own music. ./test.sh builds and runs every test."
    if [[ -x "$root/build/particle-demo" ]]; then
        echo
        exec "$root/build/particle-demo" --help
    fi
    echo "The program is not built yet: ./run.sh builds it, and its own usage is then shown here too."
    exit 0
done

# The piece's folder is run.sh's to take: the program takes "-editor" and
# "-loop" from anywhere on its line (a folder named "my-editor-piece" would
# switch modes) and refuses what it does not know. A folder is an argument
# that names one and is no option's value; the program then runs in it.
piece=""
args=()
new=0
expect_value=0
for arg in "$@"; do
    if ((expect_value)); then
        args+=("$arg")
        expect_value=$((expect_value - 1))
        continue
    fi
    case "$arg" in
        -capture | -fps | -size | -from | -to | -frames | -join | -join-sound | -lossless-copy) expect_value=1 ;;
        -new) new=1 expect_value=2 ;;
    esac
    if ((expect_value == 0)) && [[ "$arg" != -* && -d "$arg" ]]; then
        if [[ -n "$piece" ]]; then
            echo "run.sh: one piece at a time (\"$piece\" and \"$arg\")" >&2
            exit 2
        fi
        piece="$(cd "$arg" && pwd)"
        continue
    fi
    args+=("$arg")
done

# An editor under the virtual display below would run unseen, forever.
if [[ -z "${DISPLAY:-}" && " ${args[*]:-} " == *-editor* ]] && ((!new)); then
    echo "run.sh: the editor needs a display, and DISPLAY is not set." >&2
    exit 2
fi
"$root/scripts/setup.sh" play

if [[ ! -x "$root/build/particle-demo" ]]; then
    echo "run.sh: the build is ready, but there is nothing to play yet (no build/particle-demo)."
    exit 0
fi
# -new works where it was asked, on the paths as they were given.
if ((new)); then
    exec "$root/build/particle-demo" "${args[@]}"
fi

if [[ -n "$piece" ]]; then
    if [[ ! -f "$piece/music.mp3" ]]; then
        echo "run.sh: \"$piece\" holds no music.mp3: is it a piece? (./run.sh -new DIR MUSIC makes one)" >&2
        exit 2
    fi
    # As for demo/: a first editor run opens the piece's script.
    "$root/scripts/seed-autosave.sh" "$piece"
    cd "$piece"
else
    cd "$root/demo"
fi
if [[ -z "${DISPLAY:-}" ]]; then
    echo "run.sh: starting the piece in $PWD under a virtual display of its own (there is no display here)"
    exec "$root/scripts/with-display.sh" -screen 1920x1080x24 "$root/build/particle-demo" "${args[@]}"
fi
echo "run.sh: starting the piece in $PWD ($root/build/particle-demo${args[*]:+ ${args[*]}})"
exec "$root/build/particle-demo" "${args[@]}"
