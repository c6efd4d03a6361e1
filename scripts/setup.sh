#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs that are missing (one
# apt-get update first, only when something is missing), then configures and
# builds build/. Run again it installs nothing and rebuilds only what changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-packages.sh"

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja
fi
cmake --build build
