#!/usr/bin/env bash
# Runs a command in a new network namespace whose only interface is
# loopback, so a test can never reach another host.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then FLAGS=(-n); else FLAGS=(-r -n); fi
# The mark tells the test programs' socket guard where it runs when it may not
# look at process 1's namespace itself.
export HALVORN_PRIVATE_NETNS=1
exec unshare "${FLAGS[@]}" -- bash -c 'ip link set lo up && exec "$@"' netns-run "$@"
