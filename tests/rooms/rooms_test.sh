#!/usr/bin/env bash
# Each room of src/ includes only the rooms below it: a lower room never
# includes a higher one. One row a room: the rooms it may include.
set -euo pipefail
src="$1"
declare -A may=(
    [common]=""
    [timeline]="common"
    [platform]="common"
    [playback]="common platform"
    [analysis]="common platform timeline"
    [gpu]="common platform"
    [scene]="common gpu playback timeline"
    [midi]="common platform timeline"
    [editor]="analysis common gpu platform playback scene timeline"
    [capture]="common gpu platform playback scene timeline"
    [app]="analysis capture common editor gpu midi platform playback scene timeline"
)
status=0
rows=""
for dir in "$src"/*/; do
    room="$(basename "$dir")"
    if [[ -z "${may[$room]+set}" ]]; then
        echo "src/$room: a room with no row in this test; give it one" >&2
        status=1
        continue
    fi
    rows+="$room ${may[$room]}"$'\n'
done
# One pass over every include line: "src/ROOM/FILE:LINE:#include "OTHER/..."".
grep -rn '^#include "[a-z_]*/' "$src" | awk -v rows="$rows" -v src="$src/" '
    BEGIN {
        n = split(rows, line, "\n")
        for (i = 1; i <= n; ++i) {
            k = split(line[i], word, " ")
            for (j = 2; j <= k; ++j) allowed[word[1] " " word[j]] = 1
        }
    }
    {
        path = substr($0, length(src) + 1)
        room = path; sub(/\/.*/, "", room)
        other = $0; sub(/^[^"]*"/, "", other); sub(/\/.*/, "", other)
        if (other == room || (room " " other) in allowed) next
        split(path, part, ":")
        printf "%s:%s: src/%s includes src/%s, a room above it or beside it\n", part[1], part[2], room, other > "/dev/stderr"
        bad = 1
    }
    END { exit bad }' || status=1
exit "$status"
