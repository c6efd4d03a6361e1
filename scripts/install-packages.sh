#!/usr/bin/env bash
# Installs the missing Debian packages of the lists given (default:
# scripts/packages.txt), with one apt-get update first and only when something
# is missing. A list that holds "clang" also gets the clang runtime (sanitizers,
# libFuzzer) of the clang installed, whatever its version.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
(($#)) || set -- scripts/packages.txt

sudo=()
[[ "$(id -u)" == 0 ]] || sudo=(sudo)
updated=0

install_missing() {  # package...
    local missing=() package installed
    # One query for all: a run with nothing to install costs a fraction of a second.
    installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
        awk '$NF == "installed" { printf "%s ", $1 }')"
    for package in "$@"; do
        [[ "$installed" == *" $package "* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "setup: installing ${missing[*]}"
    if ((!updated)); then
        "${sudo[@]}" apt-get update -qq
        updated=1
    fi
    # jackd2 asks a question while it installs; answer nothing.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The runtime package is named after clang's major version ("Debian clang
# version 14.0.6" -> libclang-rt-14-dev).
clang_runtime() {
    local major
    major="$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
    [[ -n "$major" ]] || { echo "setup: cannot tell the version of $(command -v clang)" >&2; return 1; }
    # Before clang 15 some releases shipped the runtime in the common package.
    if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
        echo "libclang-rt-$major-dev"
    else
        echo "libclang-common-$major-dev"
    fi
}

packages=()
for list in "$@"; do
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        packages+=("$package")
    done < "$list"
done
install_missing "${packages[@]}"
# Either runtime package of the installed clang's version, once there, is enough;
# apt-cache is asked only when neither is.
if [[ " ${packages[*]} " == *" clang "* ]]; then
    major="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
    if [[ -z "$major" ]] ||
        ! dpkg-query -W -f='${Status}\n' "libclang-rt-$major-dev" "libclang-common-$major-dev" 2>/dev/null |
        grep -q ' installed$'; then
        install_missing "$(clang_runtime)"
    fi
fi
