#!/usr/bin/env bash
# Smoke run of the gradebook: starts the built markolin under a virtual X display against a
# throw-away data folder that holds one course, opens the course from the course chooser with
# xdotool as a user would, and waits for the main window "Markolin-<course>".
#
#   scripts/smoke-markolin.sh <markolin program>
#
# Runs itself under xvfb-run when no display is set. Fails when a window does not appear in time.
set -euo pipefail
markolin="${1:?usage: $0 <markolin program>}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -noreset" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh installs it)"; exit 1; }

course="Physics 101"
data="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$data"
}
trap cleanup EXIT
mkdir -p "$data/Classes/$course/SessionData"
# The chooser selects the remembered course when it shows.
printf '"SelectedClass","%s"\r\n' "$course" >"$data/Classes/Options.csv"

# Waits for a window of exactly this title and prints its id: up to 50 seconds, as a busy
# computer under the sanitizers may need to show it; both waits stay within the run's limit.
wait_for_window() {
  local title="$1" id=""
  for _ in $(seq 1 250); do
    id="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "markolin ended early" >&2; return 1; }
    sleep 0.2
  done
  echo "no window titled \"$title\" appeared" >&2
  return 1
}

# The program's leaks at a killed exit are not this run's business, and the X keyboard library
# trips the strict string checks inside itself (its own strndup), as under the render run.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:strict_string_checks=0" QT_QPA_PLATFORM=xcb \
  ZANTAVOX_DATA_ROOT="$data" \
  "$markolin" &
pid=$!

chooser="$(wait_for_window "Welcome to Markolin")"
# Open Markolin lies at 165, 3990 twips, 1875 by 390: its middle at 96 dots per inch.
xdotool mousemove --window "$chooser" 73 279 click 1
main="$(wait_for_window "Markolin-$course")"
echo "markolin opened \"$course\" (window $main)"
test "$(cat "$data/Classes/Options.csv")" = "$(printf '"SelectedClass","%s"\r' "$course")"
test -d "$data/Classes/$course/Reports" && test -d "$data/Classes/$course/Images"
