#!/usr/bin/env bash
# Runs a command on the current X display under the openbox window manager, as a desktop would
# frame, place and focus its windows, and ends the manager with it. The command learns that a
# manager was asked for from ZV_E2E_WINDOW_MANAGER, and waits for it to take the display.
#
#   scripts/with-openbox.sh <command> [arguments...]
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run" >&2; exit 1; }
command -v openbox >/dev/null || { echo "openbox is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
# A configuration folder of its own: openbox's defaults, whatever the user keeps.
config="$(mktemp -d)"
XDG_CONFIG_HOME="$config" openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; rm -rf "$config"' EXIT
ZV_E2E_WINDOW_MANAGER=openbox "$@"
