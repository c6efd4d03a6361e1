#!/usr/bin/env bash
# Unity builds compile a target's files in batches, several files as one:
# two files' file-local helpers of one name then meet in one translation
# unit, where functions silently overload each other (or, as files are added
# and the batches shift, variables stop compiling). Every name defined at the
# top of a file, inside its anonymous namespace or `static`, must be unique
# among the names defined at the top of the other files of its target.
# Arguments: the folder of the lists the build writes, one per batched
# target (its source folder, then its files). A read of the sources.
set -euo pipefail
lists="$1"

# "L name" or "P name" for each top-level definition of a C++ file: L for
# file-local (anonymous namespace, static), P for the rest.
definitions() {
    awk '
    function strip(s) {
        gsub(/"([^"\\]|\\.)*"/, "\"\"", s)
        gsub(/\047([^\047\\]|\\.)*\047/, "\047\047", s)
        sub(/\/\/.*/, "", s)
        return s
    }
    function lastWord(s) {
        sub(/[ *&]+$/, "", s)
        n = split(s, w, /[ *&]+/)
        return w[n]
    }
    BEGIN { depth = 0; top = 0; local = 0 }
    {
        line = strip($0)
        if (inComment) { if (line ~ /\*\//) { sub(/.*\*\//, "", line); inComment = 0 } else next }
        gsub(/\/\*.*\*\//, "", line)
        if (line ~ /\/\*/) { sub(/\/\*.*/, "", line); inComment = 1 }
        atTop = depth == top
        if (atTop && line ~ /^namespace[ ]*\{/) { local = 1; top = depth + 1 }
        else if (atTop && line ~ /^namespace [A-Za-z_]/ && line ~ /\{/) { top = depth + 1; named = 1 }
        else if (atTop && line ~ /^[A-Za-z_]/ && line !~ /^(using|typedef|struct|class|enum|union|namespace|template|return|extern|friend|public|private|protected|TEST|TEST_F|TEST_P)[ (:;]/) {
            isStatic = line ~ /^static /
            name = ""
            if (line ~ /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/ && line !~ /\)[ a-z]*;[ ]*$/) {
                head = line; sub(/\(.*/, "", head); name = lastWord(head)
            } else if (line ~ /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*[ ]*(=|;|\[|\{)/) {
                head = line; sub(/[ ]*(=|;|\[|\{).*/, "", head); name = lastWord(head)
            }
            if (name != "" && name !~ /::/ && name != "main" && name != "operator")
                print ((local && depth == top) || isStatic ? "L " : "P ") name
        }
        opens = gsub(/\{/, "{", line); closes = gsub(/\}/, "}", line)
        depth += opens - closes
        if (depth < top) { top = depth; local = 0; named = 0 }
    }' "$1"
}

status=0
shopt -s nullglob
for list in "$lists"/*.txt; do
    target="$(basename "$list" .txt)"
    dir="$(head -n 1 "$list")"
    declare -A seen=()
    declare -A localIn=()
    while IFS= read -r file; do
        [[ "$file" == *.cpp ]] || continue
        [[ "$file" == /* ]] || file="$dir/$file"
        [[ -f "$file" ]] || continue
        while read -r kind name; do
            key="$name"
            if [[ -n "${seen[$key]+set}" && "${seen[$key]}" != "$file" ]]; then
                if [[ "$kind" == L || -n "${localIn[$key]+set}" ]]; then
                    echo "$target: \"$name\" is defined at the top of ${seen[$key]#"$dir"/} and of ${file#"$dir"/}, one of them file-local: give it a name of its own" >&2
                    status=1
                fi
            fi
            seen[$key]="$file"
            [[ "$kind" == L ]] && localIn[$key]=1
        done < <(definitions "$file" | sort -u)
    done < <(tail -n +2 "$list")
    unset seen localIn
done
exit "$status"
