#!/usr/bin/env bash
# Runs a command under a virtual X display of its own, ended with the command:
#   scripts/with-display.sh [-screen WxHxDEPTH] COMMAND [ARG...]   (default 1920x1080x24)
# Xvfb picks a free display number itself (-displayfd), so runs at the same time
# never clash. xvfb-run -a takes the first number without a lock file in /tmp,
# which clashes where another /tmp shares the machine's X sockets (a chroot, a
# container) and races with a second xvfb-run started at the same moment.
set -euo pipefail
screen=1920x1080x24
if [[ "${1:-}" == -screen ]]; then
    screen="$2"
    shift 2
fi
(($#)) || { echo "usage: scripts/with-display.sh [-screen WxHxDEPTH] COMMAND [ARG...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "with-display: Xvfb is not installed (package xvfb)" >&2; exit 1; }

number_file="$(mktemp /tmp/pd-display-XXXXXX)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The server writes its display number and a newline once it accepts clients;
# read succeeds only on a whole line.
number=""
for ((tenths = 0; tenths < 600; ++tenths)); do
    read -r number <"$number_file" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
[[ -n "$number" ]] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
