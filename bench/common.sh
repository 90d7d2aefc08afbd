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

# Processor time of each thread of a running process so far, one "<thread id> <ns>" line
# each: the run time the scheduler counts for the thread (schedstat, in ns). An idle plain
# window uses a few ms in 30 s, two or three of the 10 ms clock ticks /proc/<pid>/stat
# counts in, which left the ratio jumping from run to run. Without schedstat, the clock
# ticks of each thread's stat (utime + stime).
bench_thread_times() {
    local pid="$1" task
    for task in /proc/"$pid"/task/*; do
        if [ -r "$task/schedstat" ]; then
            awk -v t="${task##*/}" '{ printf "%s %.0f\n", t, $1 }' "$task/schedstat" 2>/dev/null
        else
            awk -v t="${task##*/}" -v hz="$(getconf CLK_TCK)" \
                '{ sub(/.*\) /, ""); printf "%s %.0f\n", t, ($12 + $13) * 1e9 / hz }' "$task/stat" 2>/dev/null
        fi
    done | sort
    return 0
}

# Processor time in ns between two snapshots of bench_thread_times, counted over the threads
# present in both. A thread that ends between them takes its whole run time out of a
# process-wide sum: the editor's start-up leaves Qt's pooled image threads, which end 30 s
# after their last use, and a window over their end read as an editor using less than a
# bare window.
bench_cpu_delta_ns() {
    join "$1" "$2" | awk '{ sum += $3 - $2 } END { printf "%.0f\n", sum }'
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
