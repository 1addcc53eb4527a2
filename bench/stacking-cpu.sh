#!/usr/bin/env bash
# The polling program's CPU while its command bar stands on a screen with no window manager, as
# /proc tells it (user and system time of the process), over three spans:
#   idle    30 s with nothing else moving;
#   far     30 s while another program's 8x8 window, far from the bar, moves 56 times a second;
#   raiser  60 s while another program's window over the bar raises itself whenever covered;
#           then whether the bar is reachable once that window goes: the highest window on the
#           screen, and the one under the pointer at its middle.
# A measuring script for a person, not a test: it starts its own Xvfb on the display given.
#
#   bench/stacking-cpu.sh [-b <build folder>] [-d <display>] [idle|far|raiser]...
#
# The build folder (default build/, as scripts/run.sh builds it) must hold bin/zantavox and the
# simulated receiver; xdotool and a C++ compiler with the X library's headers are needed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
display=":99"
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build="$(cd "${2:?-b needs a folder}" && pwd)"; shift 2 ;;
    -d) display="${2:?-d needs a display}"; shift 2 ;;
    *) break ;;
  esac
done
spans=("$@")
[ ${#spans[@]} -gt 0 ] || spans=(idle far raiser)

work="$(mktemp -d)"
pids=()
finish() {
  for pid in "${pids[@]+"${pids[@]}"}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

c++ -O2 -o "$work/screen-churn" "$here/bench/ScreenChurn.cpp" -lX11
churn="$work/screen-churn"

Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "no X server on $display" >&2; exit 1; }

mkdir -p "$work/root/Classes/Physics 101" "$work/home"
"$build/tools/receiver-sim/receiver-sim" "$work/receiver" >"$work/sim.log" 2>&1 &
pids+=($!)
QT_QPA_PLATFORM=xcb ZANTAVOX_DATA_ROOT="$work/root" ZANTAVOX_RECEIVER="$work/receiver" \
  XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  "$build/bin/zantavox" >"$work/zantavox.log" 2>&1 &
program=$!
pids+=($program)

# The course chosen from the list by its keys, then Start Session in the middle of the welcome
# window, as the journeys do.
list="$(xdotool search --sync --name '^Welcome to Zantavox$' | head -1)"
xdotool windowfocus --sync "$list" key Down key alt+c
welcome="$(xdotool search --sync --name '^Zantavox - v' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$welcome")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
bar=""
for _ in $(seq 200); do bar="$("$churn" bar || true)"; [ -n "$bar" ] && break; sleep 0.05; done
[ -n "$bar" ] || { echo "the bar never showed" >&2; exit 1; }
read -r bar_id bar_x bar_y bar_w bar_h <<<"$bar"
echo "program $program; bar $bar_id at ${bar_x},${bar_y} ${bar_w}x${bar_h}; build $build"
# The start-up's own work (the session's first files, the first paint) out of the figures.
sleep 5

ticks="$(getconf CLK_TCK)"
cpu() { awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$program/stat"; }
spent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

for span in "${spans[@]}"; do
  case "$span" in
    idle)
      before="$(cpu)"; sleep 30; after="$(cpu)"
      echo "idle 30 s: $(spent "$before" "$after") s of the program's CPU" ;;
    far)
      before="$(cpu)"; "$churn" far 0 0 56 30; after="$(cpu)"
      echo "far mover 30 s: $(spent "$before" "$after") s of the program's CPU" ;;
    raiser)
      before="$(cpu)"
      "$churn" raiser $((bar_x + 20)) $((bar_y - 10)) 120 $((bar_h + 20)) 60
      after="$(cpu)"
      echo "self-raiser 60 s: $(spent "$before" "$after") s of the program's CPU"
      topmost=""
      for _ in $(seq 100); do topmost="$("$churn" top)"; [ "$topmost" = "$bar_id" ] && break; sleep 0.05; done
      eval "$(xdotool mousemove --sync $((bar_x + bar_w / 2)) $((bar_y + bar_h / 2)) getmouselocation --shell)"
      echo "once it went: the bar $([ "$topmost" = "$bar_id" ] && echo is || echo is NOT) the highest window;" \
           "under the pointer at its middle: $([ "$WINDOW" = "$bar_id" ] && echo the bar || echo "window $WINDOW")" ;;
    *) echo "unknown span: $span" >&2; exit 2 ;;
  esac
done
