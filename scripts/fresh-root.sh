#!/usr/bin/env bash
# A fresh Debian 12 machine in a folder, for trying the project as a new user would.
#   scripts/fresh-root.sh DIR                  make a minimal root in DIR (absent or empty)
#   scripts/fresh-root.sh DIR COMMAND [ARG...]  run COMMAND as root inside it (made first
#                                               when DIR is absent or empty), with /proc,
#                                               /dev (/dev/shm, /dev/pts) and /sys mounted
# The root is mmdebstrap's "apt" variant (the essential packages and apt) from the
# archive this machine's apt uses, with the /etc/hosts a Debian installation writes.
# The command starts in / with a clean environment (HOME, PATH, TERM; prefix `env
# NAME=VALUE` for more) and its status is this script's.
# The mounts live in a mount namespace of their own, in a process namespace of their
# own whose first process is this script: when the command ends, however it ends
# (Ctrl+C included), the processes it left behind (daemons) are ended and the mounts
# taken down, and the host never sees them, so removing DIR afterwards is safe.
# The network is the host's: loopback ports and abstract sockets are shared with it.
# Needs root (mmdebstrap's root mode, mount, chroot).
set -euo pipefail
self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

fail() {
    echo "fresh-root: $*" >&2
    exit 1
}

# The host's apt sources, each file as one mmdebstrap mirror argument.
host_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" ]] && grep -qE '^[[:space:]]*(deb|Types:)' "$file" && echo "$file"
    done
    return 0
}

# A root left half made (mmdebstrap failed, or Ctrl+C) is emptied again.
partial=""
remove_partial() {
    [[ -z "$partial" ]] || find "$partial" -mindepth 1 -maxdepth 1 -exec rm -rf --one-file-system {} +
}
make_root() {  # dir
    local dir="$1" sources
    mapfile -t sources < <(host_sources)
    ((${#sources[@]})) || fail "this machine's apt has no sources (/etc/apt/sources.list, sources.list.d/)"
    mkdir -p "$dir"
    partial="$dir"
    trap remove_partial EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    echo "fresh-root: making a Debian 12 root in $dir from ${sources[*]}"
    # mmdebstrap mounts inside the root while it installs: in a mount namespace of its
    # own, whatever it leaves mounted on a failure goes with it. /etc/hosts as the
    # Debian installer writes it: localhost, and the name the root shares with the
    # host (one UTS namespace).
    unshare --mount --propagation private -- \
        mmdebstrap --quiet --variant=apt --mode=root \
        --customize-hook='printf "127.0.0.1\tlocalhost\n127.0.1.1\t%s\n\n::1\tlocalhost ip6-localhost ip6-loopback\nff02::1\tip6-allnodes\nff02::2\tip6-allrouters\n" "$(uname -n)" >"$1/etc/hosts"' \
        bookworm "$dir" "${sources[@]}" || fail "mmdebstrap could not make the root in $dir"
    partial=""
    trap - EXIT INT TERM
}

# Inside the namespaces (process 1 there): mounts, runs the command, and on every
# way out ends what is left and unmounts in reverse order.
mounted=()
finish() {
    trap - EXIT INT TERM HUP
    # Process 1 of a process namespace signals every other process in it.
    kill -KILL -1 2>/dev/null || true
    while wait -n 2>/dev/null; do :; done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do
        umount --recursive "${mounted[$i]}" 2>/dev/null || umount --recursive --lazy "${mounted[$i]}" || true
    done
}
mount_at() {  # dir, target, mount arguments...
    local target="$1$2"
    shift 2
    mount "$@" "$target" || exit 1
    mounted+=("$target")
}
inside() {  # dir command...
    local dir="$1" status=0
    shift
    trap finish EXIT
    # As process 1 this shell gets only the signals it handles. A Ctrl+C reaches
    # the command too (one process group); the trap runs once the command ends.
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    mount_at "$dir" /proc -t proc proc
    # The host's, with the control groups mounted under it as on any booted
    # machine (slurmd will not start without them).
    mount_at "$dir" /sys --rbind /sys
    mount_at "$dir" /dev --bind /dev
    mount_at "$dir" /dev/shm -t tmpfs -o nosuid,nodev,mode=1777 shm
    mount_at "$dir" /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
    mount_at "$dir" /dev/ptmx --bind "$dir/dev/pts/ptmx"
    chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        sh -c 'cd / && exec "$@"' sh "$@" || status=$?
    exit "$status"
}

if [[ "${1:-}" == --inside ]]; then
    shift
    inside "$@"
fi

(($#)) || fail "usage: scripts/fresh-root.sh DIR [COMMAND [ARG...]]"
[[ "$(id -u)" == 0 ]] || fail "needs root (mmdebstrap's root mode, mount and chroot)"
dir="$(realpath -m "$1")"
shift
if [[ ! -d "$dir" || -z "$(ls -A "$dir")" ]]; then
    command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (apt-get install mmdebstrap)"
    make_root "$dir"
fi
(($#)) || exit 0
[[ -x "$dir/usr/bin/apt-get" ]] || fail "$dir is not a root made by this script (no usr/bin/apt-get)"
# --kill-child: should this script be killed, the namespaces' first process goes too.
exec unshare --mount --pid --fork --kill-child --propagation private -- "$self" --inside "$dir" "$@"
