#!/usr/bin/env bash
# Unity builds compile a target's files in batches, several files as one:
# two files' file-local helpers of one name then meet in one translation
# unit, where functions silently overload each other (or, as files are added
# and the batches shift, variables stop compiling). Every name defined at the
# top of a file, inside its anonymous namespace or `static`, must be unique
# among the names defined at the top of the other files of its target.
# Argument: the folder of the lists the build writes, one per batched target
# (its source folder, then its files). A read of the sources, in one awk.
set -euo pipefail
lists=("$1"/*.txt)
[[ -e "${lists[0]}" ]] || exit 0

awk '
function strip(s) {
    gsub(/"([^"\\]|\\.)*"/, "\"\"", s)
    gsub(/\047([^\047\\]|\\.)*\047/, "\047\047", s)
    sub(/\/\/.*/, "", s)
    return s
}
function lastWord(s,    n, w) {
    sub(/[ *&]+$/, "", s)
    n = split(s, w, /[ *&]+/)
    return w[n]
}
# The top-level definitions of a C++ file, once: defs[file] holds " L:name P:name ..."
# (L: file-local, in an anonymous namespace or static; P: the rest).
function scan(file,    line, depth, top, local, inComment, atTop, isStatic, name, head, opens, closes, out) {
    depth = 0; top = 0; local = 0; inComment = 0; out = ""
    while ((getline line < file) > 0) {
        line = strip(line)
        if (inComment) { if (line ~ /\*\//) { sub(/.*\*\//, "", line); inComment = 0 } else continue }
        gsub(/\/\*.*\*\//, "", line)
        if (line ~ /\/\*/) { sub(/\/\*.*/, "", line); inComment = 1 }
        atTop = depth == top
        if (atTop && line ~ /^namespace[ ]*\{/) { local = 1; top = depth + 1 }
        else if (atTop && line ~ /^namespace [A-Za-z_]/ && line ~ /\{/) { top = depth + 1 }
        else if (atTop && line ~ /^[A-Za-z_]/ && line !~ /^(using|typedef|struct|class|enum|union|namespace|template|return|extern|friend|public|private|protected|TEST|TEST_F|TEST_P)[ (:;]/) {
            isStatic = line ~ /^static /
            name = ""
            if (line ~ /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/ && line !~ /\)[ a-z]*;[ ]*$/) {
                head = line; sub(/\(.*/, "", head); name = lastWord(head)
            } else if (line ~ /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*[ ]*(=|;|\[|\{)/) {
                head = line; sub(/[ ]*(=|;|\[|\{).*/, "", head); name = lastWord(head)
            }
            if (name != "" && name !~ /::/ && name != "main" && name != "operator")
                out = out " " (((local && depth == top) || isStatic) ? "L:" : "P:") name
        }
        opens = gsub(/\{/, "{", line); closes = gsub(/\}/, "}", line)
        depth += opens - closes
        if (depth < top) { top = depth; local = 0 }
    }
    close(file)
    defs[file] = out
}
FNR == 1 { target = FILENAME; sub(/.*\//, "", target); sub(/\.txt$/, "", target); dir = $0; split("", seen); split("", localIn); next }
/\.cpp$/ {
    file = $0
    if (file !~ /^\//) file = dir "/" file
    if (!(file in defs)) scan(file)
    n = split(defs[file], d, " ")
    for (i = 1; i <= n; ++i) {
        kind = substr(d[i], 1, 1); name = substr(d[i], 3)
        if ((name in seen) && seen[name] != file && (kind == "L" || (name in localIn))) {
            a = seen[name]; b = file; sub("^" dir "/", "", a); sub("^" dir "/", "", b)
            printf "%s: \"%s\" is defined at the top of %s and of %s, one of them file-local: give it a name of its own\n", target, name, a, b > "/dev/stderr"
            status = 1
        }
        seen[name] = file
        if (kind == "L") localIn[name] = 1
    }
}
END { exit status }
' "${lists[@]}"
