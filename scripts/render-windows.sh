#!/usr/bin/env bash
# Development: renders the windows to PNG files under a virtual X display, to be looked at.
# The window suites save what they show when ZV_RENDER_DIR is set; render-check then checks that
# every expected picture is there, at least 16 x 16 pixels and not blank. A text that its box cuts
# (tests/support/CutText.h, run on every rendered window) fails the run as well. Every window is
# drawn twice: at 96 DPI, and at 120 DPI as a desktop set to 120 DPI draws it, with the layouts
# such a screen gets (pictures under <output>/dpi120). The results chart is drawn a third time, at
# 144 DPI as a 1920 x 1080 desktop set to it draws it (pictures under <output>/dpi144).
#
#   scripts/render-windows.sh [-b build-folder] [-o output-folder] [-n]
#
# -b: a configured build (default build-asan, built first when missing); -o: where the pictures
# go (default <build>/renders); -n: build nothing and install nothing (the test run's use).
# ZV_RENDER_JOBS: how many suites draw at once (default every core).
# The suites' own results are not judged here: ctest does that.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/test-build.sh"
build="$test_build"
out=""
prepare=1
while getopts "b:o:nh" option; do
  case "$option" in
    b) build="$OPTARG" ;;
    o) out="$OPTARG" ;;
    n) prepare=0 ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
out="${out:-$build/renders}"

if [ "$prepare" -eq 1 ]; then
  "$here/scripts/install-deps.sh" xvfb xauth "${test_build_packages[@]}"
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
  else
    "$here/scripts/build.sh" "$build" "${test_build_options[@]}"
  fi
fi

rm -rf "$out"
mkdir -p "$out/dpi120" "$out/dpi144"
export ZV_RENDER_PLATFORM=xcb
# The X libraries under the virtual display trip the test run's strict string checks inside
# themselves (libxkbcommon's strndup); pictures are all that is judged here.
export ASAN_OPTIONS="detect_leaks=0"
# The suites run side by side, one virtual display per slot: each display picks a free number
# itself (-displayfd), so runs of this script never race for one. A slot takes the next suite no
# other slot has claimed, the largest first.
mapfile -t suites < <(find "$build/tests" -maxdepth 1 -type f -executable -name '*window_tests' -printf '%s %p\n' |
  sort -rn | cut -d' ' -f2-)
# Each suite once at 96 DPI, and its tests of the layouts that only a 1024 x 768 screen above
# 96 DPI gets once more at the desktop's 120 DPI (ZV_DESKTOP_DPI: every screen the windows are
# shown on has it, and their fonts are drawn at it). The other windows draw at 120 DPI what they
# draw at 96, places and fonts alike a quarter larger.
dpi120_tests='*LargeFont*:*Dpi120*:*dpi120*:*Compact*:*HighDpi*:OnTheFlyWindowTest.*'
dpi144_tests='ChartLabelsAtAnyDpi.*'
jobs=()
for suite in "${suites[@]}"; do jobs+=("96 $suite"); done
for suite in "${suites[@]}"; do jobs+=("120 $suite"); done
for suite in "${suites[@]}"; do
  [ "$(basename "$suite")" != results_window_tests ] || jobs+=("144 $suite")
done
slots="${ZV_RENDER_JOBS:-$(nproc 2>/dev/null || echo 1)}"
[ "$slots" -le "${#jobs[@]}" ] || slots=${#jobs[@]}
# Stopped early, the script leaves no display behind.
cleanup() { cat "$out"/.server-* 2>/dev/null | xargs -r kill 2>/dev/null || true; }
trap cleanup EXIT
run_slot() {
  local slot="$1" display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$out/.display-$slot" >/dev/null 2>&1 &
  echo $! >"$out/.server-$slot"
  for _ in $(seq 100); do
    display="$(cat "$out/.display-$slot")"
    [ -z "$display" ] || break
    sleep 0.1
  done
  local job dpi suite pictures desktop only
  for job in "${jobs[@]}"; do
    dpi="${job%% *}"
    suite="${job#* }"
    mkdir "$out/.claim-$dpi-$(basename "$suite")" 2>/dev/null || continue
    if [ -z "$display" ]; then
      echo "note: no virtual display for $(basename "$suite")"
      continue
    fi
    # At 96 DPI each test keeps the screen it asks for; at 120 every screen has the desktop's DPI.
    pictures="$out"
    desktop=(-u ZV_DESKTOP_DPI)
    only=()
    if [ "$dpi" != 96 ]; then
      pictures="$out/dpi$dpi"
      desktop=("ZV_DESKTOP_DPI=$dpi")
      only=("--gtest_filter=$dpi120_tests")
      [ "$dpi" != 144 ] || only=("--gtest_filter=$dpi144_tests")
    fi
    DISPLAY=":$display" ZV_RENDER_DIR="$pictures" env "${desktop[@]}" timeout 300 "$suite" --gtest_brief=1 "${only[@]}" \
      >"$pictures/$(basename "$suite").log" 2>&1 ||
      echo "note: $(basename "$suite") did not pass under the virtual display at $dpi DPI (see $pictures/$(basename "$suite").log)"
  done
  kill "$(cat "$out/.server-$slot")" 2>/dev/null || true
}
for slot in $(seq "$slots"); do
  run_slot "$slot" &
done
wait
rm -rf "$out"/.claim-* "$out"/.display-* "$out"/.server-*

# The pictures a human should look at after a change to a window.
pictures=(
  balloon-tip balloon-tip-centred plain-tip
  bar-small bar-small-clock bar-large bar-large-clock menu menu-keyboard minimised-bar
  welcome welcome-compact course-list course-list-empty add-course edit-course remote-id-dialog roll-call
  frequency-warning question-dialog on-the-fly final-vote-notice
  chart-multicolour chart-monochrome chart-marked chart-with-strip chart-enlarged chart-labels compare-chart
  grid-by-answer grid-votes-only grid-second-page
  settings-FrmPrefGeneral settings-FrmRegistrationExport settings-frmPrefQuestion settings-FrmPrefScore
  settings-FrmGeneral_120DPI settings-frmRegistrationAndExport_120DPI settings-frmPrefQuestion_120DPI
  settings-frmScore_120DPI
  join-host-course-empty join-host-course-listed course-list-join satellite-wait
  frmEnableNimbuvo-empty frmEnableNimbuvo frmSeeWebCourses
  gradebook-course-chooser gradebook-course-chooser-empty
  gradebook_main_window_normal gradebook_main_window_dpi120
  gradebook_main_window_empty_normal gradebook_main_window_empty_dpi120
  frmEditSession_normal frmEditSession_dpi120
  frmSetSessionScoring frmSetSessionScoring_picture frmSetSessionScoring_deleted
  frmSetScr_120DPI frmSetScr_120DPI_picture frmSetScr_120DPI_deleted
  frmEditStudent_student frmEditStudent_unregistered frmEditStudent_no_remotes
  frmGhostRemote frmGhostRemote_empty frmFilterGhostRemote frmUnRegisteredStudents frmUnRegisteredStudents_one
  FrmReportSummay progress-window frmDupes frmAdvanceExportCSV frmAdvanceExportCSV_all frmGeneralExportFilter frmGeneralExportFilter_reports frmSaveAs
  websync-welcome websync-verify websync-done websync-done-early bulksync-loaded bulksync-running bulksync-done bulksync-site-down
  webvotersync-ready webvotersync-choice webvotersync-done webvotersync-none frmSyncWebRegistration
)
# The layouts that only a 1024 x 768 screen above 96 DPI gets, drawn at 120 DPI.
dpi120_pictures=(
  welcome-compact on-the-fly
  settings-FrmGeneral_120DPI settings-frmRegistrationAndExport_120DPI settings-frmPrefQuestion_120DPI
  settings-frmScore_120DPI
  gradebook_main_window_dpi120 gradebook_main_window_empty_dpi120 frmEditSession_dpi120
  frmSetScr_120DPI frmSetScr_120DPI_picture frmSetScr_120DPI_deleted frmSetScr_120DPI_over_the_main_window
  roll-call-compact progress-window-held
)
# The chart as a 144-DPI desktop draws it.
dpi144_pictures=(chart-labels)
status=0
"$build/tools/render-check/render-check" "$out" "${pictures[@]}" || status=1
"$build/tools/render-check/render-check" "$out/dpi120" "${dpi120_pictures[@]}" || status=1
"$build/tools/render-check/render-check" "$out/dpi144" "${dpi144_pictures[@]}" || status=1
for pictures in "$out" "$out/dpi120" "$out/dpi144"; do
  if [ -s "$pictures/cut-text.txt" ]; then
    echo "text cut by its box ($pictures):"
    cat "$pictures/cut-text.txt"
    status=1
  fi
done
exit "$status"
