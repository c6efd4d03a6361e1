# Sourced by test.sh: times each stage of a run and, at its end, prints a
# table of every stage's wall and CPU time and the ten slowest tests of all
# the CTest runs. CPU time is that of the stage's own processes (user and
# system, reaped children included): on a shared machine it says more than
# the wall time about what a stage costs.

stage_log_dir="$(mktemp -d /tmp/pd-test-times-XXXXXX)"
stage_names=()
stage_walls=()
stage_cpus=()
stage_results=()
stage_load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
stage_started=$EPOCHREALTIME

# CPU time of a shell's reaped children (default: this one's), in clock ticks
# (fields 16 and 17 of /proc/PID/stat). $$ names this shell even inside a
# command substitution or a subshell.
stage_child_ticks() {
    local fields
    read -r -a fields < "/proc/${1:-$$}/stat"
    echo $((fields[15] + fields[16]))
}

# Clock ticks as seconds of CPU, and the seconds since an $EPOCHREALTIME; one decimal.
stage_seconds() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", t / hz }'; }
stage_elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# stage NAME COMMAND...: runs the command in this shell and records its times.
# A background stage that ends during it is reaped by this shell, which adds
# its CPU to the children's: that CPU is taken off again.
stage() {
    local name="$1" start ticks status=0 other running=()
    shift
    start=$EPOCHREALTIME
    for other in "${!stage_background_pids[@]}"; do
        if kill -0 "${stage_background_pids[$other]}" 2>/dev/null; then running+=("$other"); fi
    done
    ticks="$(stage_child_ticks)"
    "$@" || status=$?
    for other in "${running[@]+"${running[@]}"}"; do
        if ! kill -0 "${stage_background_pids[$other]}" 2>/dev/null; then
            ticks=$((ticks + $(cut -d' ' -f2 "$stage_log_dir/$other.times" 2>/dev/null || echo 0)))
        fi
    done
    stage_names+=("$name")
    stage_walls+=("$(stage_elapsed "$start")")
    stage_cpus+=("$(stage_seconds $(($(stage_child_ticks) - ticks)))")
    stage_results+=("$([[ $status == 0 ]] && echo ok || echo "failed ($status)")")
    return "$status"
}

# background_stage NAME COMMAND...: starts the command beside the stages that
# follow, at the lowest CPU priority (SCHED_IDLE: it runs only on a core they
# leave idle), its output kept until wait_background_stage NAME prints it and
# records its times. Its CPU is that of its own processes; its wall time
# overlaps the stages run meanwhile.
# It runs in a process group of its own (job control on for the moment it
# starts), so that a run stopped early can stop it and everything it started.
declare -A stage_background_pids=()
background_stage() {
    local name="$1"
    shift
    set -m
    (
        chrt --idle -p 0 "$BASHPID" >/dev/null 2>&1 || renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
        local start=$EPOCHREALTIME self=$BASHPID ticks status=0
        ticks="$(stage_child_ticks "$self")"
        "$@" >"$stage_log_dir/$name.out" 2>&1 || status=$?
        # Its wall time and its children's CPU ticks.
        echo "$(stage_elapsed "$start")" \
            "$(($(stage_child_ticks "$self") - ticks))" >"$stage_log_dir/$name.times"
        exit "$status"
    ) &
    stage_background_pids[$name]=$!
    set +m
}
# Stops the background stages still running (their whole process groups) and
# waits for them: a run that ends early, by a failure or a signal, leaves no
# build behind it writing into a log folder that is about to go.
stop_background_stages() {
    local name pid
    for name in "${!stage_background_pids[@]}"; do
        pid="${stage_background_pids[$name]}"
        kill -0 "$pid" 2>/dev/null || continue
        echo "test.sh: stopping the background stage $name" >&2
        kill -TERM -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # Its children end on their own time: up to 5 s, then they are killed.
        for _ in {1..50}; do
            kill -0 -- "-$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
    done
}
# A process and its descendants back to the normal class and priority. Once the
# stages it ran beside are done, a background stage at the lowest priority only
# waits behind the other work of a shared machine (or of the other developers'
# runs): a build started idle would crawl to its end. Its compilers started from
# now on inherit the class of the build tool.
stage_normal_priority() {  # pid
    local child
    chrt --other -p 0 "$1" >/dev/null 2>&1 || true
    renice -n 0 -p "$1" >/dev/null 2>&1 || true
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do stage_normal_priority "$child"; done
}
wait_background_stage() {
    local name="$1" status=0 wall=? ticks=0
    stage_normal_priority "${stage_background_pids[$name]}"
    wait "${stage_background_pids[$name]}" || status=$?
    cat "$stage_log_dir/$name.out"
    read -r wall ticks < "$stage_log_dir/$name.times" || true
    stage_names+=("$name (beside)")
    stage_walls+=("$wall")
    stage_cpus+=("$(stage_seconds "$ticks")")
    stage_results+=("$([[ $status == 0 ]] && echo ok || echo "failed ($status)")")
    return "$status"
}

# ctest_stage NAME CTEST-ARGUMENTS...: a CTest run as a stage, its output kept
# for the table of slowest tests.
ctest_stage() {
    local name="$1"
    shift
    stage "$name" stage_ctest "$stage_log_dir/$name.log" "$@"
}
stage_ctest() {
    local log="$1"
    shift
    ctest "$@" 2>&1 | tee "$log"
}

print_stage_times() {
    local i total_wall total_cpu
    echo
    echo "== Time by stage (seconds; load average before: $stage_load_before, now: $(cut -d' ' -f1-3 /proc/loadavg))"
    printf '  %-24s %8s %8s  %s\n' stage wall cpu result
    for i in "${!stage_names[@]}"; do
        printf '  %-24s %8s %8s  %s\n' "${stage_names[$i]}" "${stage_walls[$i]}" "${stage_cpus[$i]}" \
            "${stage_results[$i]}"
    done
    total_wall="$(stage_elapsed "$stage_started")"
    total_cpu="$(stage_seconds "$(stage_child_ticks)")"
    printf '  %-24s %8s %8s\n' total "$total_wall" "$total_cpu"
    echo "== The ten slowest tests (seconds, wall)"
    # CTest's lines: " 12/216 Test  #60: Suite.Name ........   Passed   12.34 sec"
    awk '
        FNR == 1 { run = FILENAME; sub(/.*\//, "", run); sub(/\.log$/, "", run) }
        / Test +#[0-9]+: / {
            for (i = 1; i <= NF; ++i) if ($i ~ /^#[0-9]+:$/) name = $(i + 1)
            if ($NF == "sec") printf "%10.2f  %s  (%s)\n", $(NF - 1), name, run
        }' "$stage_log_dir"/*.log 2>/dev/null | sort -rn | head -n 10 || true
    rm -rf "$stage_log_dir"
}
trap 'stop_background_stages; print_stage_times' EXIT
# A signal ends the run through the EXIT trap above, with the shell's usual status.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
