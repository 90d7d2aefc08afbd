#!/usr/bin/env bash
# Builds the editor with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole test suite headless under CTest. Run as root (as CI does), it then runs the tests
# that open serial lines and lock files once more as an ordinary user: root passes
# permission checks that users meet.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVEX_TEST_BUILD_DIR:-$root/build-tests}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
# The editor's procedures read the device's replies after fixed waits (200 ms for a reply
# on the serial line), and the tests answer them from the emulator inside the sanitised
# test itself: starved by other work on the machine, the emulated device misses waits a
# real one meets with room to spare. Where it may (as root), the suite runs ahead of that
# work; the ordinary user's run below inherits it.
ahead=()
[ "$(id -u)" -eq 0 ] && ahead=(nice -n -10)
"${ahead[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

if [ "$(id -u)" -eq 0 ] && [ -z "${ORVEX_TEST_SKIP_UNPRIVILEGED:-}" ]; then
    user="${ORVEX_TEST_USER:-orvex-test}"
    id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    # The user must reach the build tree: every folder above it gets its search bit
    # (nothing more), the tree is readable, and the tests' folders and CTest's log folder
    # become the user's.
    dir="$build"
    while [ "$dir" != "/" ]; do
        [ -n "$(find "$dir" -maxdepth 0 -perm -o+x)" ] || chmod o+x "$dir"
        dir="$(dirname "$dir")"
    done
    chmod -R o+rX "$build"
    mkdir -p "$build/Testing"
    chown -R "$user" "$build/tests/work" "$build/Testing"
    # Each test's runtime folder must stay the user's alone: Qt refuses one that others may
    # enter and falls back to one folder that all tests would share, locks included.
    find "$build/tests/work" -mindepth 2 -maxdepth 2 -type d -name runtime -exec chmod 0700 {} +
    echo "Again as the unprivileged user $user: the tests labelled unprivileged."
    status=0
    "${ahead[@]}" runuser -u "$user" -- env QT_QPA_PLATFORM=offscreen \
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L unprivileged || status=$?
    chown -R root "$build/tests/work" "$build/Testing"
    exit "$status"
fi
