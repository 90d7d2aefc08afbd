#!/usr/bin/env bash
# Processor time of the idle editor, connected to the bundled device emulator, beside a
# plain Qt window (a QMainWindow with one 100 ms QTimer that does nothing), both Release
# builds of this tree, running at the same time on one fresh Xvfb display: both are left to
# settle (the editor connects meanwhile), then their processor time (each thread that lives
# through a window) is read over the same windows of ORVEX_BENCH_WINDOW_S seconds
# (default 30), ORVEX_BENCH_RUNS times (default 5), and the medians are printed as shares of
# one core. ORVEX_BENCH_COMPARE may name another build of the emulated editor (an older one,
# say) to run and measure beside them. A benchmark, not a test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs="${ORVEX_BENCH_RUNS:-5}"
window_s="${ORVEX_BENCH_WINDOW_S:-30}"
settle_s="${ORVEX_BENCH_SETTLE_S:-15}"

bench_build orvex-emulated reference_window
bench_start_display
bench_prepare_env
cd "$work/run"

start() {
    local name="$1"
    shift
    # Each program has a runtime folder of its own: the editors' single-instance locks.
    bench_new_runtime
    "$@" >"$work/$name.log" 2>&1 &
    eval "${name}_pid=$!"
}
start editor "$build/tools/devsim/orvex-emulated"
start reference "$build/bench/reference_window" idle
names=(editor reference)
if [ -n "${ORVEX_BENCH_COMPARE:-}" ]; then
    start compared "$ORVEX_BENCH_COMPARE"
    names+=(compared)
fi
bench_pids="$editor_pid $reference_pid ${compared_pid:-}"

sleep "$settle_s"
for pid in $bench_pids; do
    kill -0 "$pid" 2>/dev/null || { echo "a program ended early:"; cat "$work"/*.log; exit 1; }
done

load_before=$(bench_load)
: >"$work/shares.txt"
snap() { bench_thread_times "$1" >"$work/times.$1.$2"; }
# share PID FROM TO T0 T1: the process's processor time between two snapshots, in % of one core.
share() {
    awk -v d="$(bench_cpu_delta_ns "$work/times.$1.$2" "$work/times.$1.$3")" -v t0="$4" -v t1="$5" \
        'BEGIN { printf "%.4f ", 100 * d / (t1 - t0) }'
}
for pid in $bench_pids; do snap "$pid" first; done
first_t=$(date +%s%N)
for _ in $(seq "$runs"); do
    for pid in $bench_pids; do snap "$pid" before; done
    t0=$(date +%s%N)
    sleep "$window_s"
    t1=$(date +%s%N)
    line=""
    for pid in $bench_pids; do
        snap "$pid" after
        line+=$(share "$pid" before after "$t0" "$t1")
    done
    echo "$line" >>"$work/shares.txt"
done
load_after=$(bench_load)
last_t=$(date +%s%N)
totals=""
for pid in $bench_pids; do
    snap "$pid" last
    totals+=$(share "$pid" first last "$first_t" "$last_t")
done

echo "idle, connected to the emulator, on Xvfb; median of $runs windows of $window_s s, all programs measured over the same windows"
echo "load average (1, 5, 15 min) before: $load_before, after: $load_after on $(nproc) cores"
e=$(awk '{ print $1 }' "$work/shares.txt" | bench_median)
r=$(awk '{ print $2 }' "$work/shares.txt" | bench_median)
printf "%-36s %10s %10s %8s" "" editor reference ratio
[ -n "${ORVEX_BENCH_COMPARE:-}" ] && printf " %10s %8s" compared ratio
printf "\n"
awk -v e="$e" -v r="$r" 'BEGIN { printf "%-36s %10.3f %10.3f %7.2f x", "processor time (% of one core)", e, r, e / r }'
if [ -n "${ORVEX_BENCH_COMPARE:-}" ]; then
    c=$(awk '{ print $3 }' "$work/shares.txt" | bench_median)
    awk -v c="$c" -v r="$r" 'BEGIN { printf " %10.3f %7.2f x", c, c / r }'
fi
printf "\n"
echo "all windows together (% of one core: ${names[*]}): $totals"
echo "each window (% of one core: ${names[*]}):"
awk '{ printf "  "; for (i = 1; i <= NF; ++i) printf "%9.3f", $i; printf "\n" }' "$work/shares.txt"
