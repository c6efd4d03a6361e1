#!/usr/bin/env bash
# Where the tests' CPU goes: runs the tests that CTest selects one at a time
# and prints, costliest first, each one's wall and CPU seconds (user + system
# of the test and every process it reaped: the program, Xvfb, the tools) and
# how many times it started a program that makes the cloud (particle-demo,
# player_frame, preview_frame), counted from their exec calls (a benchmark
# that runs itself again for each measurement counts none).
#   scripts/test-cpu.sh [-B build-dir] [ctest selection...]
#   scripts/test-cpu.sh -L slow -LE waits
# One test at a time, so the figures are the tests' own; on a shared machine
# the CPU column says more than the wall one. Needs strace for the count.
set -euo pipefail
build=build
if [[ "${1:-}" == -B ]]; then
    build="$2"
    shift 2
fi
log_dir="$(mktemp -d /tmp/pd-test-cpu-XXXXXX)"
trap 'rm -rf "$log_dir"' EXIT

mapfile -t names < <(ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
printf '%-8s %8s %8s %7s  %s\n' cpu wall user+sys starts test >"$log_dir/table"
for name in "${names[@]}"; do
    regex="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    trace="$log_dir/trace"
    status=passed
    # strace stops the tracee only at exec calls (seccomp), so it costs little.
    /usr/bin/time -f "%e %U %S" -o "$log_dir/time" \
        strace -f --seccomp-bpf -qq -e trace=execve -e signal=none -o "$trace" \
        ctest --test-dir "$build" -R "$regex" >"$log_dir/out" 2>&1 || status=failed
    read -r wall user sys <"$log_dir/time"
    starts="$(grep -E 'execve\("[^"]*/(particle-demo|player_frame|preview_frame)"' "$trace" | grep -vc '= -1 ' || true)"
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')"
    printf '%-8s %8s %8s %7s  %s%s\n' "$cpu" "$wall" "$user+$sys" "$starts" "$name" \
        "$([[ $status == passed ]] || echo "  (FAILED)")" | tee -a "$log_dir/table"
done
echo
echo "== Costliest first (seconds; load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
head -n 1 "$log_dir/table"
tail -n +2 "$log_dir/table" | sort -rn
awk 'NR > 1 { cpu += $1; wall += $2; starts += $4 } END { printf "total: %.1f s of CPU, %.1f s wall, %d program starts\n", cpu, wall, starts }' "$log_dir/table"
