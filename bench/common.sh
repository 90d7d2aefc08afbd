# Shared by the bench scripts: the Release build of the editor and of the plain Qt
# reference, an X display to run them on, and small helpers. Sourced, not run.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVEX_BENCH_BUILD_DIR:-$root/build-bench}"

# Builds the given targets in a Release tree of their own (no tests).
bench_build() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF >/dev/null
    cmake --build "$build" --target "$@" >/dev/null
}

# Xvfb is not part of the build's install step; fetch it the first time a bench needs it.
bench_need_xvfb() {
    command -v Xvfb >/dev/null && return 0
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    echo "installing Xvfb for the bench ..." >&2
    $sudo_cmd apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends xvfb >/dev/null
}

# Starts a private Xvfb (no window manager) and exports DISPLAY; bench_cleanup ends it.
bench_start_display() {
    bench_need_xvfb
    local fdfile="$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    [ -s "$fdfile" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$fdfile")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# A private, empty environment for the programs: no serial ports, their own configuration
# folder and a working directory of their own for the editor's settings file. The runtime
# folder (where the editor keeps its single-instance lock) lies on a memory file system,
# as a desktop session's does: on a disk, the lock's sync would be timed instead.
bench_prepare_env() {
    local shm=/dev/shm
    [ -d "$shm" ] && [ -w "$shm" ] || shm="$work"
    runtime_base="$(mktemp -d -p "$shm" orvex-bench.XXXXXX)"
    mkdir -p "$work/config" "$work/run"
    export XDG_CONFIG_HOME="$work/config" ORVEX_SERIAL_PORTS=""
    bench_new_runtime
}

# A fresh runtime folder: a program ended by the bench leaves its lock file behind.
bench_new_runtime() {
    local dir
    dir="$(mktemp -d -p "$runtime_base")"
    chmod 700 "$dir"
    export XDG_RUNTIME_DIR="$dir"
}

# Processor time of a running process so far, in nanoseconds: the run time the scheduler
# counts for each of its threads (schedstat, in ns). An idle plain window uses a few ms in
# 30 s, two or three of the 10 ms clock ticks /proc/<pid>/stat counts in, which left the
# ratio jumping from run to run. Threads that have ended no longer count there: the programs
# measured keep theirs while idle. Without schedstat, the clock ticks of stat (utime + stime,
# ended threads included).
bench_cpu_ns() {
    local pid="$1"
    if [ -r "/proc/$pid/schedstat" ]; then
        cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
    else
        awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); printf "%.0f\n", ($12 + $13) * 1e9 / hz }' "/proc/$pid/stat"
    fi
}

# The median of the numbers on standard input.
bench_median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bench_load() {
    cut -d' ' -f1-3 /proc/loadavg
}

work="$(mktemp -d)"
xvfb_pid=""
runtime_base=""
bench_cleanup() {
    for p in ${bench_pids:-} $xvfb_pid; do
        kill "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work" ${runtime_base:+"$runtime_base"}
}
trap bench_cleanup EXIT
