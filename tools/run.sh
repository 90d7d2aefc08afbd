#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Without an attached device
# it starts the build that talks to the bundled device emulator instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVEX_BUILD_DIR:-$root/build}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_TESTS=OFF
cmake --build "$build"

device_attached() {
    local dev
    for dev in /sys/class/hidraw/hidraw*/device/uevent; do
        [ -e "$dev" ] || continue
        grep -qi 'HID_ID=.*:00000416:0000511B' "$dev" && return 0
    done
    return 1
}

# "UserConfig.ini" (the language) is kept in the directory the editor is started from.
if device_attached || [ ! -x "$build/tools/devsim/orvex-emulated" ]; then
    exec "$build/orvex" "$@"
fi
echo "No device attached: starting the editor with the device emulator."
exec "$build/tools/devsim/orvex-emulated" "$@"
