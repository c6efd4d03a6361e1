#!/usr/bin/env bash
# test.sh's stage timer (scripts/stage-times.sh) stopped early: a run that a
# signal ends stops its background stage, everything that stage started
# included, and removes its log folder. A run started in the background by a
# script begins with SIGINT ignored, so the run here restores it.
#   tests/setup/stage_stop_test.sh scripts/stage-times.sh
set -uo pipefail
timer="$(realpath "${1:?usage: stage_stop_test.sh PATH-TO-stage-times.sh}")"
work="$(mktemp -d /tmp/pd-stage-stop-XXXXXX)"
trap 'xargs -r kill -KILL <"$work/pids" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A stand-in for a long build that starts a child of its own, and a run that
# times it beside a long foreground stage, as test.sh does.
cat >"$work/build.sh" <<EOF2
#!/usr/bin/env bash
echo \$\$ >>"$work/pids"
sleep 300 &
echo \$! >>"$work/pids"
sleep 300 &
echo \$! >>"$work/pids"
wait
EOF2
cat >"$work/run.sh" <<EOF2
#!/usr/bin/env bash
set -euo pipefail
source "$timer"
echo "log \$stage_log_dir"
background_stage builds bash "$work/build.sh"
stage tests sleep 300
EOF2
chmod +x "$work/build.sh" "$work/run.sh"

for signal in INT TERM; do
    : >"$work/pids"
    setsid env --default-signal=INT "$work/run.sh" >"$work/out" 2>&1 &
    run=$!
    # The background stage's grandchildren are there once the log folder is named.
    for _ in $(seq 100); do
        [[ "$(wc -l <"$work/pids")" -ge 3 && -s "$work/out" ]] && break
        sleep 0.1
    done
    log="$(sed -n 's/^log //p' "$work/out")"
    [[ -d "$log" ]] || fail "$signal: no log folder named ($(cat "$work/out"))"
    # As a terminal sends it: to the run's whole process group.
    kill -"$signal" -- "-$run"
    for _ in $(seq 100); do
        kill -0 "$run" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$run" 2>/dev/null; then
        fail "$signal: the run goes on after the signal"
        kill -KILL -- "-$run" 2>/dev/null
    fi
    wait "$run"
    status=$?
    expected=$([[ $signal == INT ]] && echo 130 || echo 143)
    [[ "$status" == "$expected" ]] || fail "$signal: the run ended with status $status, not $expected"
    left=""
    while read -r pid; do kill -0 "$pid" 2>/dev/null && left+=" $pid"; done <"$work/pids"
    [[ -z "$left" ]] || fail "$signal: the background stage is still running (processes$left)"
    [[ ! -e "$log" ]] || fail "$signal: the log folder $log is left behind"
    grep -q 'stopping the background stage builds' "$work/out" || fail "$signal: the run did not say it stopped the builds"
    xargs -r kill -KILL <"$work/pids" 2>/dev/null
done

if ((failures)); then
    echo "stage_stop_test: $failures failures" >&2
    exit 1
fi
echo "stage_stop_test: a signalled run stops its background stage and removes its log folder"
