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
"$root/scripts/seed-autosave.sh" demo

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja
fi
cmake --build build
