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
for dir in "$src"/*/; do
    room="$(basename "$dir")"
    if [[ -z "${may[$room]+set}" ]]; then
        echo "src/$room: a room with no row in this test; give it one" >&2
        status=1
        continue
    fi
    while IFS=: read -r file line text; do
        other="$(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' <<<"$text")"
        [[ -z "$other" || "$other" == "$room" || " ${may[$room]} " == *" $other "* ]] && continue
        echo "${file#"$src"/}:$line: src/$room includes src/$other, a room above it or beside it" >&2
        status=1
    done < <(grep -rn '^#include "' "$dir" || true)
done
exit "$status"
