#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs that are missing (one
# apt-get update first, only when something is missing), then configures and
# builds build/, and gives the demo an editor autosave made from its script, so
# a first editor run opens the piece. Run again it installs nothing, rebuilds
# only what changed and leaves an existing autosave alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-packages.sh"

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja
fi
cmake --build build

# The editor reads only its autosave; an absent one would start it on two
# flat keyframes instead of the shipped piece.
if [[ -f demo/script.txt && ! -e demo/script.autosave.txt && ! -L demo/script.autosave.txt ]]; then
    cp demo/script.txt demo/script.autosave.txt
fi
