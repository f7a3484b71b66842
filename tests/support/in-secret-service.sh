#!/usr/bin/env bash
# Runs a command in a private D-Bus session whose secret service is a
# gnome-keyring-daemon of its own, with a fresh keyring unlocked by a test
# password in a temporary home: the user's own session and keyrings are
# never reached. The command sees HALVORN_TEST_KEYRING=1.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
# The daemon does not end with the session bus on its own: the session's
# last step stops it.
exec env -u DISPLAY -u WAYLAND_DISPLAY -u GNOME_KEYRING_CONTROL HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/runtime" HALVORN_TEST_KEYRING=1 \
    dbus-run-session -- bash -c '
        set -u
        daemon_out=$(printf %s halvorn-test-keyring | gnome-keyring-daemon --unlock --components=secrets) || exit 70
        pid=$(printf "%s\n" "$daemon_out" | sed -n "s/^GNOME_KEYRING_PID=//p")
        # The service is ours once its name is on the bus.
        for _ in $(seq 1 100); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
                string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
            sleep 0.1
        done
        "$@"; rc=$?
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
        exit $rc' secret-session "$@"
