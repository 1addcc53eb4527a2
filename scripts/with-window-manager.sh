#!/usr/bin/env bash
# Runs a command on the current X display under one of the window managers of common Linux
# desktops, as it frames, places, stacks and focuses windows there, and ends the manager with it.
# The command learns which manager runs from ZV_E2E_WINDOW_MANAGER (and its process id from
# ZV_E2E_WINDOW_MANAGER_PID), and waits for it to take the display.
#
#   scripts/with-window-manager.sh openbox|xfwm4|metacity|icewm|mutter|kwin_x11 <command> [arguments...]
#
# Each manager gets a configuration folder of its own, so that it runs with its defaults whatever
# the user keeps; xfwm4, metacity, mutter and kwin read their settings over a session bus of their
# own. mutter (GNOME) and kwin_x11 (KDE, compositing as a KDE session runs it) paint the screen
# themselves with OpenGL: their X server needs +extension GLX +extension Composite, and they draw
# in software where the display has no GPU.
set -euo pipefail
manager="${1:?usage: $0 openbox|xfwm4|metacity|icewm|mutter|kwin_x11 <command> [arguments...]}"
shift
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run" >&2; exit 1; }
command -v "$manager" >/dev/null || { echo "$manager is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
config="$(mktemp -d)"
export XDG_CONFIG_HOME="$config/config" XDG_CACHE_HOME="$config/cache" XDG_DATA_HOME="$config/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
case "$manager" in
  openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
  xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 & ;;
  metacity) GSETTINGS_BACKEND=memory dbus-run-session -- metacity --replace --sm-disable >/dev/null 2>&1 & ;;
  icewm) HOME="$config" icewm >/dev/null 2>&1 & ;;
  mutter) LIBGL_ALWAYS_SOFTWARE=1 GSETTINGS_BACKEND=memory dbus-run-session -- mutter --x11 --replace --sm-disable >/dev/null 2>&1 & ;;
  # Two workspaces (kwin keeps one unless told), for the journeys that switch between them;
  # ZV_KWIN_COMPOSE=N runs it without its compositor, as a KDE session may.
  kwin_x11) printf '[Desktops]\nNumber=2\nRows=1\n' >"$XDG_CONFIG_HOME/kwinrc"
            LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE="${ZV_KWIN_COMPOSE:-O2}" dbus-run-session -- kwin_x11 --replace >/dev/null 2>&1 & ;;
  *) echo "unknown window manager '$manager'" >&2; rm -rf "$config"; exit 2 ;;
esac
started=$!
stop() {
  # dbus-run-session ends its manager with the bus; the manager itself is the child otherwise.
  pkill -TERM -P "$started" 2>/dev/null || true
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  # xfwm4's settings daemon, started by its bus, may still write into the folder as it ends: the
  # removal is tried again, and a folder left behind does not fail the command's run.
  rm -rf "$config" 2>/dev/null || rm -rf "$config" 2>/dev/null || true
}
trap stop EXIT
ZV_E2E_WINDOW_MANAGER="$manager" ZV_E2E_WINDOW_MANAGER_PID="$started" "$@"
