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

# apt-get runs as root, or through sudo: one of them is needed to install.
can_install() {  # packages it is for (named when it cannot)
    if [[ "$(id -u)" != 0 ]] && ! command -v sudo >/dev/null; then
        fail "cannot install $*: not root, and there is no sudo"
    fi
}

# One apt-get update a run, before the first look-up or install.
update_once() {  # packages it is for (named when it fails)
    ((updated)) && return 0
    as_root apt-get update -qq ||
        fail "apt-get update failed (is the archive reachable?); not installed: $*"
    updated=1
}

# Those of the packages named that the archive has no version of, space-separated.
# One look-up for all: apt-cache show succeeds when it finds any one of them, and
# asked one at a time it takes about a second each on a busy machine.
not_in_archive() {  # package...
    LC_ALL=C apt-cache policy "$@" 2>/dev/null | awk -v names="$*" '
        /^[^ ]/ { name = $0; sub(/:$/, "", name) }
        /^  Candidate:/ && $2 != "(none)" { found[name] = 1 }
        END { n = split(names, list, " "); for (i = 1; i <= n; ++i) if (!(list[i] in found)) printf "%s ", list[i] }'
}

install_missing() {  # package...
    local missing=() unknown package installed
    # One query for all: a run with nothing to install costs a fraction of a second.
    installed="$(installed_of "$@")"
    for package in "$@"; do
        [[ "$installed" == *" $package "* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    can_install "${missing[*]}"
    echo "setup: installing ${missing[*]}"
    update_once "${missing[@]}"
    unknown="$(not_in_archive "${missing[@]}")"
    [[ -z "$unknown" ]] || fail "the archive has no package ${unknown% }; not installed: ${missing[*]}"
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
    if [[ -z "$(not_in_archive "libclang-rt-$1-dev")" ]]; then
        echo "libclang-rt-$1-dev"
    else
        echo "libclang-common-$1-dev"
    fi
}

packages=()
for list in "$@"; do
    [[ -f "$list" && -r "$list" ]] || fail "no package list $list"
    # A last line without its newline counts too.
    while read -r package || [[ -n "$package" ]]; do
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
        # Which one the archive has: the look-up needs apt's lists, which a
        # machine that had nothing else to install has not fetched yet.
        can_install "the clang $major runtime"
        update_once "the clang $major runtime"
        install_missing "$(clang_runtime "$major")"
    fi
fi
