#!/usr/bin/env bash
# Start-up of the editor beside a plain Qt window (a bare 1024 x 712 QMainWindow), both
# Release builds of this tree: the time from the program's exec to its window being mapped
# on a fresh Xvfb display (the X server's MapNotify, no window manager), the processor time
# it took until then, and the peak resident memory 2 s after the exec. The editor starts
# with no device (the USB build, no serial ports). The two programs alternate, after one
# warm-up run each; medians of ORVEX_BENCH_RUNS runs (default 7). ORVEX_BENCH_COMPARE may
# name another build of the editor (an older one, say) to run in the same alternation and
# print beside the others. A benchmark, not a test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs="${ORVEX_BENCH_RUNS:-7}"

bench_build orvex reference_window startup_probe
bench_start_display
bench_prepare_env
cd "$work/run"

probe() { bench_new_runtime; "$build/bench/startup_probe" "$@" 2>>"$work/programs.log"; }
run() {
    case "$1" in
    editor) probe "$build/orvex" ;;
    reference) probe "$build/bench/reference_window" startup ;;
    compared) probe "$ORVEX_BENCH_COMPARE" ;;
    esac
}
names=(editor reference)
[ -n "${ORVEX_BENCH_COMPARE:-}" ] && names+=(compared)

for n in "${names[@]}"; do
    run "$n" >/dev/null
    : >"$work/$n.txt"
done
load_before=$(bench_load)
for _ in $(seq "$runs"); do
    for n in "${names[@]}"; do
        run "$n" >>"$work/$n.txt"
    done
done
load_after=$(bench_load)

median_of() { awk -v c="$2" '{ print $c }' "$work/$1.txt" | bench_median; }
echo "start-up, exec to the window mapped on Xvfb, no device; median of $runs alternating runs"
echo "load average (1, 5, 15 min) before: $load_before, after: $load_after on $(nproc) cores"
printf "%-36s %10s %10s %8s" "" editor reference ratio
[ -n "${ORVEX_BENCH_COMPARE:-}" ] && printf " %10s %8s" compared ratio
printf "\n"
row() {
    local label="$1" column="$2" scale="$3"
    local e r
    e=$(median_of editor "$column"); r=$(median_of reference "$column")
    awk -v l="$label" -v e="$e" -v r="$r" -v s="$scale" 'BEGIN { printf "%-36s %10.1f %10.1f %7.2f x", l, e / s, r / s, e / r }'
    if [ -n "${ORVEX_BENCH_COMPARE:-}" ]; then
        local c
        c=$(median_of compared "$column")
        awk -v c="$c" -v r="$r" -v s="$scale" 'BEGIN { printf " %10.1f %7.2f x", c / s, c / r }'
    fi
    printf "\n"
}
row "exec to window mapped (ms)" 1 1
row "processor time until mapped (ms)" 2 1
row "peak memory 2 s after exec (MB)" 3 1024
echo "each run (ms to mapped, processor ms, peak kB):"
for n in "${names[@]}"; do
    awk -v n="$n" '{ printf "  %-10s %8.1f %8.1f %8d\n", n, $1, $2, $3 }' "$work/$n.txt"
done
