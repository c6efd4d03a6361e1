#!/usr/bin/env bash
# Gives a demo folder (default: demo/) an editor autosave made from its script
# when it has none, so a first editor run opens the piece rather than two flat
# keyframes (the editor reads only its autosave). An existing autosave, even a
# damaged one or a link, is left alone.
set -euo pipefail
dir="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/demo}"
if [[ -f "$dir/script.txt" && ! -e "$dir/script.autosave.txt" && ! -L "$dir/script.autosave.txt" ]]; then
    cp "$dir/script.txt" "$dir/script.autosave.txt"
fi
