#!/usr/bin/env bash
# scripts/install-packages.sh against stand-ins for dpkg-query, apt-get,
# apt-cache, id, sudo and clang on PATH. The stand-ins share a small fixture:
# what dpkg has installed, what the archive holds, whether apt's package lists
# have been fetched, and a log of every apt and sudo call.
#   tests/setup/install_packages_test.sh scripts/install-packages.sh
set -uo pipefail
script="$(realpath "${1:?usage: install_packages_test.sh PATH-TO-install-packages.sh}")"
work="$(mktemp -d /tmp/pd-install-test-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# The stand-ins, written once; each case gets a fresh state folder ($FIXTURE).
# They use shell builtins alone: a process start costs milliseconds here.
tools="$work/tools"
mkdir -p "$tools"
for tool in bash env dirname awk sed head; do ln -s "$(command -v "$tool")" "$tools/$tool"; done
cat >"$tools/listed.sh" <<'TOOL'
# listed NAME FILE: whether a line of FILE is NAME.
listed() {
    local line
    while read -r line; do [[ "$line" == "$1" ]] && return 0; done <"$2"
    return 1
}
TOOL
cat >"$tools/dpkg-query" <<'TOOL'
#!/bin/bash
# dpkg-query -W -f='${Package} ${Status}\n' NAME...: exits 1 when it knows not every name.
source "${0%/*}/listed.sh"
echo "dpkg-query $*" >>"$FIXTURE/calls"
status=0
for name in "${@:3}"; do
    if listed "$name" "$FIXTURE/installed"; then
        echo "$name install ok installed"
    elif listed "$name" "$FIXTURE/removed"; then
        echo "$name deinstall ok config-files"
    else
        echo "dpkg-query: no packages found matching $name" >&2
        status=1
    fi
done
exit "$status"
TOOL
cat >"$tools/apt-get" <<'TOOL'
#!/bin/bash
source "${0%/*}/listed.sh"
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$FIXTURE/calls"
read -r uid <"$FIXTURE/uid"
[[ "$uid" == 0 ]] || { echo "E: not root" >&2; exit 100; }
case "$1" in
    update)
        [[ -e "$FIXTURE/update-fails" ]] && exit 100
        : >"$FIXTURE/lists" ;;
    install)
        [[ -e "$FIXTURE/install-fails" ]] && exit 100
        for name in "$@"; do
            [[ "$name" == -* || "$name" == install ]] && continue
            listed "$name" "$FIXTURE/archive" || { echo "E: Unable to locate package $name" >&2; exit 100; }
            echo "$name" >>"$FIXTURE/installed"
        done ;;
esac
TOOL
cat >"$tools/apt-cache" <<'TOOL'
#!/bin/bash
# apt-cache policy NAME...: knows the archive only once apt-get update has
# fetched the lists; a name it does not know is left out.
source "${0%/*}/listed.sh"
echo "apt-cache $*" >>"$FIXTURE/calls"
for name in "${@:2}"; do
    if [[ -e "$FIXTURE/lists" ]] && listed "$name" "$FIXTURE/archive"; then
        printf '%s:\n  Installed: (none)\n  Candidate: 1.0\n  Version table:\n' "$name"
    else
        echo "N: Unable to locate package $name" >&2
    fi
done
TOOL
cat >"$tools/id" <<'TOOL'
#!/bin/bash
read -r uid <"$FIXTURE/uid"
echo "$uid"
TOOL
cat >"$tools/clang" <<'TOOL'
#!/bin/bash
source "${0%/*}/listed.sh"
listed clang "$FIXTURE/installed" && echo "Debian clang version 14.0.6"
TOOL
# sudo lives apart, on PATH only where a case says so.
mkdir -p "$work/sudo"
cat >"$work/sudo/sudo" <<'TOOL'
#!/bin/bash
echo "sudo $*" >>"$FIXTURE/calls"
echo 0 >"$FIXTURE/uid"
"$@"; status=$?
echo 1000 >"$FIXTURE/uid"
exit "$status"
TOOL
chmod +x "$tools"/* "$work/sudo/sudo"

lines() {  # FILE: how many lines it has
    local all
    mapfile -t all <"$1"
    echo "${#all[@]}"
}
has_line_starting() {  # FILE TEXT
    local line
    while IFS= read -r line; do [[ "$line" == "$2"* ]] && return 0; done <"$1"
    return 1
}
one_a_line() {  # space-separated words: one a line
    local word
    for word in $1; do echo "$word"; done
}

# check NAME INSTALLED ARCHIVE LIST [OPTIONS...] -- EXPECTATIONS...
# INSTALLED, ARCHIVE, LIST: space-separated packages. Options: user (uid 1000),
# sudo, lists (apt's lists already fetched), update-fails, install-fails,
# removed=PKG (only its configuration files left), no-newline (the list's last
# line unterminated), list2=PKGS (a second list), no-list (the list is not there).
# Expectations, each a word: status=N, calls=N (apt-get and sudo calls, in all;
# apt-cache's look-ups are not counted),
# called='apt-get update ...' (a call that starts so), not-called='apt-cache',
# err='text' (standard error holds it), err-lines=N, installed=PKG.
check() {
    local name="$1" installed="$2" archive="$3" list="$4" option expect
    shift 4
    cases=$((cases + 1))
    export FIXTURE="$work/case-$cases"
    mkdir "$FIXTURE"
    one_a_line "$installed" >"$FIXTURE/installed"
    one_a_line "$archive" >"$FIXTURE/archive"
    : >"$FIXTURE/removed"
    : >"$FIXTURE/calls"
    echo 0 >"$FIXTURE/uid"
    local path="$tools" lists=("$FIXTURE/list.txt")
    { printf '# a comment, then a blank line\n\n'; one_a_line "$list"; } >"$FIXTURE/list.txt"
    while (($#)) && [[ "$1" != -- ]]; do
        option="$1"
        shift
        case "$option" in
            user) echo 1000 >"$FIXTURE/uid" ;;
            sudo) path="$tools:$work/sudo" ;;
            lists | update-fails | install-fails) : >"$FIXTURE/$option" ;;
            no-list) lists=("$FIXTURE/no-list.txt") ;;
            removed=*) echo "${option#removed=}" >>"$FIXTURE/removed" ;;
            no-newline) printf '%s' "$(<"$FIXTURE/list.txt")" >"$FIXTURE/list.txt" ;;
            list2=*)
                one_a_line "${option#list2=}" >"$FIXTURE/list2.txt"
                lists+=("$FIXTURE/list2.txt") ;;
        esac
    done
    shift
    local status=0
    PATH="$path" "$script" "${lists[@]}" >"$FIXTURE/out" 2>"$FIXTURE/err" || status=$?
    # The apt and sudo calls, and of them those that are not look-ups.
    local call
    : >"$FIXTURE/apt-calls"
    : >"$FIXTURE/installs"
    while IFS= read -r call; do
        [[ "$call" == dpkg-query* ]] && continue
        echo "$call" >>"$FIXTURE/apt-calls"
        [[ "$call" == apt-cache* ]] || echo "$call" >>"$FIXTURE/installs"
    done <"$FIXTURE/calls"
    local problems=()
    for expect in "$@"; do
        case "$expect" in
            status=*) [[ "$status" == "${expect#status=}" ]] || problems+=("status $status, expected ${expect#status=}") ;;
            calls=*)
                [[ "$(lines "$FIXTURE/installs")" == "${expect#calls=}" ]] ||
                    problems+=("$(lines "$FIXTURE/installs") apt-get and sudo calls, expected ${expect#calls=}") ;;
            called=*)
                has_line_starting "$FIXTURE/apt-calls" "${expect#called=}" || problems+=("no call \"${expect#called=}\"") ;;
            not-called=*)
                ! has_line_starting "$FIXTURE/apt-calls" "${expect#not-called=}" ||
                    problems+=("a call \"${expect#not-called=}\"") ;;
            err=*) [[ "$(<"$FIXTURE/err")" == *"${expect#err=}"* ]] || problems+=("standard error lacks \"${expect#err=}\"") ;;
            err-lines=*)
                [[ "$(lines "$FIXTURE/err")" == "${expect#err-lines=}" ]] ||
                    problems+=("$(lines "$FIXTURE/err") lines on standard error, expected ${expect#err-lines=}") ;;
            installed=*)
                source "$tools/listed.sh"
                listed "${expect#installed=}" "$FIXTURE/installed" || problems+=("${expect#installed=} not installed") ;;
            *) problems+=("unknown expectation $expect") ;;
        esac
    done
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "FAIL $name:"
        printf '  %s\n' "${problems[@]}"
        echo "  calls:"; sed 's/^/    /' "$FIXTURE/apt-calls"
        echo "  standard output:"; sed 's/^/    /' "$FIXTURE/out"
        echo "  standard error:"; sed 's/^/    /' "$FIXTURE/err"
    else
        echo "ok   $name"
    fi
}

I="apt-get install -y -qq --no-install-recommends"

# The set-up's main paths.
check "nothing missing: no apt call at all" "a b c" "a b c" "a b c" -- \
    status=0 calls=0 not-called=apt-cache err-lines=0
check "some missing: one update, exactly the missing ones installed" "a c" "a b c d" "a b c d" -- \
    status=0 calls=2 "called=apt-get update" "called=$I b d (DEBIAN_FRONTEND=noninteractive)" \
    installed=b installed=d err-lines=0
check "missing from both lists: still one update and one install" "a" "a b c" "a b" list2=c -- \
    status=0 calls=2 "called=apt-get update" "called=$I b c "
check "dpkg knows none of them (a fresh machine): all installed" "" "a b" "a b" -- \
    status=0 calls=2 "called=$I a b "
check "only configuration files left: missing" "a" "a b" "a b" removed=b -- \
    status=0 "called=$I b "
check "a list's last line without a newline still counts" "a" "a b" "a b" no-newline -- \
    status=0 "called=$I b "

# What it cannot do: one line saying what failed and which packages, a non-zero status.
check "the archive lacks a package: named, nothing installed" "a" "a c" "a b c" -- \
    status=1 err-lines=1 "err=the archive has no package b; not installed: b c" "not-called=$I"
check "apt-get update fails (no network)" "a" "a b" "a b" update-fails -- \
    status=1 err-lines=1 "err=apt-get update failed" "err=not installed: b" "not-called=$I"
check "apt-get install fails" "a" "a b" "a b" install-fails -- \
    status=1 "err=apt-get install failed; not installed: b"
check "not root and no sudo: no apt call" "a" "a b" "a b" user -- \
    status=1 calls=0 err-lines=1 "err=cannot install b: not root, and there is no sudo"
check "not root, with sudo: apt-get through sudo" "a" "a b" "a b" user sudo -- \
    status=0 "called=sudo apt-get update" "called=sudo env DEBIAN_FRONTEND=noninteractive $I b" installed=b
check "a list that is not there" "a" "a" "a" no-list -- status=1 calls=0 "err=no package list"

# The clang runtime, of the installed clang's version (14 here): apt-cache is
# asked only when neither runtime package is installed.
check "clang and its runtime installed: no apt call" "a clang libclang-rt-14-dev" "" "a clang" -- \
    status=0 calls=0 not-called=apt-cache
check "the older runtime package installed instead: no apt call" "clang libclang-common-14-dev" "" "clang" -- \
    status=0 calls=0 not-called=apt-cache
check "clang missing: clang, then the runtime the archive has" "a" "a clang libclang-rt-14-dev libclang-common-14-dev" "a clang" -- \
    status=0 "called=$I clang " "called=$I libclang-rt-14-dev " installed=libclang-rt-14-dev
check "an archive without libclang-rt: the common package" "clang" "clang libclang-common-14-dev" "clang" -- \
    status=0 "called=apt-get update" "called=$I libclang-common-14-dev " calls=2
check "runtime missing, apt's lists never fetched: update before asking apt-cache" "clang" "clang libclang-rt-14-dev" "clang" -- \
    status=0 calls=2 "called=apt-get update" "called=$I libclang-rt-14-dev "
check "runtime missing, not root and no sudo: said before any apt call" "clang" "clang libclang-rt-14-dev" "clang" user -- \
    status=1 calls=0 not-called=apt-cache err-lines=1 "err=cannot install the clang 14 runtime: not root, and there is no sudo"

echo
if ((failures)); then
    echo "install-packages: $failures case(s) failed"
    exit 1
fi
echo "install-packages: every case passed"
