#!/usr/bin/env bash
# Starts the editor against the bundled device emulator (headless), lets the start-up
# connect finish, then measures the processor time the idle, connected editor uses over
# 10 s and prints it as a share of one core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVEX_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target orvex-emulated >/dev/null

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
cd "$work"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
    ORVEX_SERIAL_PORTS="" "$build/tools/devsim/orvex-emulated" >"$work/out.log" 2>&1 &
pid=$!

settle="${ORVEX_BENCH_SETTLE_S:-8}"
sleep "$settle"
kill -0 "$pid" || { echo "the editor ended early:"; cat "$work/out.log"; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
start=$(date +%s.%N)
sleep 10
after=$(cpu)
end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$start" -v e="$end" 'BEGIN {
    used = (a - b) / t; wall = e - s;
    printf "idle editor, connected to the emulator: %.3f s of processor time in %.1f s = %.2f %% of one core\n", used, wall, 100 * used / wall
}'
