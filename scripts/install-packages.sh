#!/usr/bin/env bash
# Installs the missing Debian packages of the lists given (default:
# scripts/packages.txt), with one apt-get update first and only when something
# is missing. A list that holds "clang" also gets the clang runtime (sanitizers,
# libFuzzer) of the clang installed, whatever its version.
# Exits 0 when everything is there; otherwise one line on standard error says
# what failed and which packages, and the status is non-zero.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
(($#)) || set -- scripts/packages.txt

updated=0

fail() {  # message
    echo "setup: $*" >&2
    exit 1
}

# The packages of those named that dpkg has installed, space-separated with a
# space at each end. dpkg-query exits 1 when it knows none or only some of the
# names, which is exactly when something is missing: its status says nothing here.
installed_of() {  # package...
    local listed
    listed="$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true)"
    echo " $(awk '$NF == "installed" { printf "%s ", $1 }' <<<"$listed")"
}

# apt-get as root: directly, or through sudo where there is one.
as_root() {  # command...
    if [[ "$(id -u)" == 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

install_missing() {  # package...
    local missing=() unknown=() package installed
    # One query for all: a run with nothing to install costs a fraction of a second.
    installed="$(installed_of "$@")"
    for package in "$@"; do
        [[ "$installed" == *" $package "* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if [[ "$(id -u)" != 0 ]] && ! command -v sudo >/dev/null; then
        fail "cannot install ${missing[*]}: not root, and there is no sudo"
    fi
    echo "setup: installing ${missing[*]}"
    if ((!updated)); then
        as_root apt-get update -qq ||
            fail "apt-get update failed (is the archive reachable?); not installed: ${missing[*]}"
        updated=1
    fi
    for package in "${missing[@]}"; do
        apt-cache show "$package" >/dev/null 2>&1 || unknown+=("$package")
    done
    ((${#unknown[@]} == 0)) || fail "the archive has no package ${unknown[*]}; not installed: ${missing[*]}"
    # jackd2 asks a question while it installs; answer nothing.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        fail "apt-get install failed; not installed: ${missing[*]}"
}

# The runtime package is named after clang's major version ("Debian clang
# version 14.0.6" -> libclang-rt-14-dev).
clang_major() {
    clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1
}
clang_runtime() {  # major
    # Before clang 15 some releases shipped the runtime in the common package.
    if apt-cache show "libclang-rt-$1-dev" >/dev/null 2>&1; then
        echo "libclang-rt-$1-dev"
    else
        echo "libclang-common-$1-dev"
    fi
}

packages=()
for list in "$@"; do
    [[ -f "$list" && -r "$list" ]] || fail "no package list $list"
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        packages+=("$package")
    done <"$list"
done
install_missing "${packages[@]}"
# Either runtime package of the installed clang's version, once there, is enough;
# apt-cache is asked only when neither is.
if [[ " ${packages[*]} " == *" clang "* ]]; then
    major="$(clang_major)"
    [[ -n "$major" ]] || fail "cannot tell the version of clang ($(command -v clang || echo 'not found'))"
    installed="$(installed_of "libclang-rt-$major-dev" "libclang-common-$major-dev")"
    if [[ "$installed" != *" libclang-rt-$major-dev "* && "$installed" != *" libclang-common-$major-dev "* ]]; then
        install_missing "$(clang_runtime "$major")"
    fi
fi
