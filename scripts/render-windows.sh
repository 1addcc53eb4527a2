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
# Only the tests that draw run here, and a suite that fails or runs out of time fails the check.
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
# The tests that draw, each under its suite and the desktop DPI it draws at: only they run under
# the virtual display. There no window manager frames, places or focuses a window, and the X11
# seams (XTest keys) are live: the other tests, held by the test run offscreen and by the
# whole-program journeys under openbox, would tell nothing here of what the pictures show. At 96
# DPI each test keeps the screen it asks for; at 120 and 144 every screen has the desktop's DPI
# (ZV_DESKTOP_DPI: every screen the windows are shown on has it, and their fonts are drawn at it),
# and only the layouts that only such a desktop gets are drawn again. A name ending in * takes
# each row of a test with rows.
drawing_tests="
96  courses_window_tests                  *CourseListWindowTest.AddCourseFiltersTypedAndPastedTextAndListsTheNewCourse*
96  courses_window_tests                  *CourseListWindowTest.AnEmptyListShowsTheGreyPlaceholder*
96  courses_window_tests                  *CourseListWindowTest.EditFillsTheBoxesFromTheCourseName*
96  courses_window_tests                  *CourseListWindowTest.ListsTheCoursesAsPlainText*
96  courses_window_tests                  *RemoteIdWindowTest.ShowsItsControlsOnAFramelessTopMostWindow*
96  courses_window_tests                  *RollCallScreenTest.RendersWithOneRowPending*
96  courses_window_tests                  *RollCallScreenTest.TheCompactLayoutOnASmallHighDpiScreen*
96  foundation_window_tests               *BalloonToolTipTest.CentredTipPointsAtTheMiddleOfTheControlsLowerEdge*
96  foundation_window_tests               *BalloonToolTipTest.DrawsTheHouseStyle*
96  foundation_window_tests               *BalloonToolTipTest.PlainTipIsARectangleWithoutStem*
96  gradebook_course_data_window_tests    *ProgressWindowOnScreen.IsHeldToTheAvailableAreaOfA1024By768ScreenAtDpi120*
96  gradebook_course_data_window_tests    *ProgressWindowTest.TheWindowAndItsBarHaveTheirTwipSizesAt96Dpi*
96  gradebook_course_data_window_tests    *ReportSummary.ShowsTheCourseFolderOnceAtEveryLoad*
96  gradebook_main_window_window_tests    *CourseChooserWindowTest.AnEmptyListDisablesOpenAndADoubleClickSaysSelectACourse*
96  gradebook_main_window_window_tests    *CourseChooserWindowTest.ShowsTheCoursesWithTheRememberedOneSelected*
96  gradebook_main_window_window_tests    *DialogLayouts.PlaceTheControlsFromTwips*
96  gradebook_main_window_window_tests    *MainWindowFocusCue.EveryTealButtonShowsWhenItHasTheKeyboard*
96  gradebook_main_window_window_tests    *MainWindowTest.AnEmptyCourseKeepsOnlyExitSyncHelpAndReturn*
96  gradebook_main_window_window_tests    *MainWindowTest.CutHeadersAndNamesEndInAMarkAndShowTheirWholeTextAsToolTip*
96  gradebook_main_window_window_tests    *MainWindowTest.OpensOnTheLastFourSessionsWithTheGridDrawn*
96  gradebook_main_window_window_tests    *SessionEditDialogFocusCue.SaveCancelAndRemoveShowWhenTheyHaveTheKeyboard*
96  gradebook_main_window_window_tests    *SetScoresOverTheMainWindow.DrawsEveryControlInItsOwnFontAndEveryTextWhole*
96  gradebook_reports_export_window_tests *DuplicateIdsDialog.ShowsItsTextsAndTheSortedIds*
96  gradebook_reports_export_window_tests *ExportColumnsWindow.OpensWithItsTextsAndDefaultBoxes*
96  gradebook_reports_export_window_tests *ExportColumnsWindow.SelectAllTicksEveryBoxAndUntickingLeavesTheDefaults*
96  gradebook_reports_export_window_tests *ExportFilterWindow.ShowsItsTextsWithStudentIdOnlyChosen*
96  gradebook_reports_export_window_tests *ExportFilterWindow.TheReportRunSetsItsTextsThroughTheLoader*
96  gradebook_reports_export_window_tests *SaveAsWindow.OpensAtTheCourseFolderWithTheNameAndSavesThere*
96  gradebook_web_sync_window_tests       *BulkSyncWindow.ADeadSiteEndsTheRunWithTheUnansweredCount*
96  gradebook_web_sync_window_tests       *BulkSyncWindow.LoadsWithEmptyLabelsAndStartAndExit*
96  gradebook_web_sync_window_tests       *BulkSyncWindow.StartBindsEveryPacketAndDoneIsTheOnlyWayOut*
96  gradebook_web_sync_window_tests       *ConflictDialog.OpensBorderlessWithTheDesignTextsAndTheRosterList*
96  gradebook_web_sync_window_tests       *VoterWindow.OpensReadyWithStartAndCancelOnly*
96  gradebook_web_sync_window_tests       *VoterWindow.StartStopsAtTheChoiceAndAcceptLeadsToDone*
96  gradebook_web_sync_window_tests       *VoterWindow.WithoutBindingsOnlyCancelLeadsOut*
96  gradebook_web_sync_window_tests       *WebSyncWindowTest.ARunEndedByALookUpWithoutAnswerSaysItEndedEarly*
96  gradebook_web_sync_window_tests       *WebSyncWindowTest.LoadsBorderlessOverItsOwnerInTheWelcomeState*
96  gradebook_web_sync_window_tests       *WebSyncWindowTest.RunsOnItsTimerBindsTheSureMatchAndStopsOnTheDoubtfulOne*
96  gradebook_windows_window_tests        *ClickersWindow.ARegisteredStudentSeesTheRemotesAndTheRemoveButton*
96  gradebook_windows_window_tests        *ClickersWindow.AStudentWithoutRemotesSeesOnlyAddAndCancel*
96  gradebook_windows_window_tests        *ClickersWindow.AnUnregisteredRowShowsItsRemoteAndTheDeleteButton*
96  gradebook_windows_window_tests        *GhostRemoteWindowTest.AnEmptyListShowsOneEmptyRowAndDisablesEverythingButTheStudentsTab*
96  gradebook_windows_window_tests        *GhostRemoteWindowTest.RowsShowTheEntriesFromTheScrollPosition*
96  gradebook_windows_window_tests        *GhostRemoteWindowTest.TheSearchDialogTicksWhatItFinds*
96  gradebook_windows_window_tests        *GhostRemoteWindowTest.TheStudentsTabGoesThereAndBack*
96  gradebook_windows_window_tests        *SetScoresDialogTest.APictureQuestionShowsItsScreenOverTheSummary*
96  gradebook_windows_window_tests        *SetScoresDialogTest.AnExcludedQuestionRendersDisabled*
96  gradebook_windows_window_tests        *UnregisteredStudentsWindowTest.OneStudentOneRowAndItsExports*
96  platform_window_tests                 *MessageBoxTable.TheHeadingStandsOverTheRowsColumns*
96  platform_window_tests                 *MessageBoxWidth.EveryHardLineStaysOnOneLine*
96  platform_window_tests                 *QtMessageBoxes.ATableKeepsItsLinesWholeAndItsColumnsInLine*
96  results_window_tests                  *ChartLabelsAtAnyDpi.EachLetterStandsClearAboveItsPercentage*
96  results_window_tests                  *ChartWindowFixture.EnlargedChartGrowsItsTextsAndControlsWithoutOverlap*
96  results_window_tests                  *ChartWindowFixture.RenderShots*
96  results_window_tests                  *VoteGridWindowTest.PagesTurnWithTheButtonsAndTheLabelFollows*
96  results_window_tests                  *VoteGridWindowTest.RendersBothKeys*
96  session_window_window_tests           *CommandBarPixelsTest.TheBarAt96Dpi*
96  session_window_window_tests           *CommandBarStartTextTest.TheStartButtonsTextIsNotCut*
96  session_window_window_tests           *CommandBarTest.MinimiseAndRestore*
96  session_window_window_tests           *CommandBarTest.TheMenuOpensBelowTheLoanButtonAndItsChoicesReachTheBar*
96  session_window_window_tests           *CommandBarTest.TheMenuTakesTheKeyboardAsAMenuDoes*
96  session_window_window_tests           *ControlFocusCue.ShowsWhenTheControlHasTheKeyboard*
96  session_window_window_tests           *FinalVoteNoticeTest.StandsTranslucentUnderTheBarUntilUnloaded*
96  session_window_window_tests           *FrequencyWarningWindowTest.TellsTheKeysCentredOnTheScreenAndIgnoresTheCloseRequest*
96  session_window_window_tests           *OnTheFlyWindowTest.OpensEmptyCentredAndFeedsTheNextPoll*
96  session_window_window_tests           *QuestionDialogTest.OpensUnderTheBarWithTheFileQuestionsInOrder*
96  session_window_window_tests           *WelcomeDialogTest.CompactLayoutOnALargeFontSmallScreen*
96  session_window_window_tests           *WelcomeDialogTest.MouseMovesShowTheFrames*
96  session_window_window_tests           *WelcomeDialogTest.ShowsModallyUntilASessionStarts*
96  session_window_window_tests           *WelcomeResumeLookTest.TheTileShowsWhetherThereIsASessionToResume*
96  settings_window_tests                 *GeneralBodyTest.Render*
96  settings_window_tests                 *PollingSessionTabBodyTest.AFillShowsTheTimerAndGridRulesResults*
96  settings_window_tests                 *PollingSessionTabBodyTest.CountingUpGreysTheListAndCountingDownBringsItBackWithTheFocus*
96  settings_window_tests                 *RegistrationExportBody.AFillShowsTheStoredChoices*
96  settings_window_tests                 *ScoringTabBodyTest.RendersWithNothingCutOffOrOverlapping*
96  settings_window_tests                 *SettingsDialogWindowsTest.RenderEveryTabWindow*
96  settings_window_tests                 *SettingsTabWindowTest.EachTabWindowCarriesTheFrameWithItsOwnTabButtonDisabled*
96  web_link_window_tests                 *CourseListJoinTest.JoinOpensTheLocalCourseAsASatelliteOfTheHostCourse*
96  web_link_window_tests                 *CoursesWindowFixture.ListsTheCoursesUntickedAsPlainText*
96  web_link_window_tests                 *OrbelaLinkWindowTest.LookupCourseListAndJoin*
96  web_link_window_tests                 *OrbelaLinkWindowTest.OpensEmptyWithoutACloseButton*
96  web_link_window_tests                 *SatCheckerWindowTest.IsAToolWindowOnTopWithoutACloseButton*
96  web_link_window_tests                 *WindowFixture.OpensFilledFromTheServiceWithPlainTexts*
96  web_link_window_tests                 *WindowFixture.ShowsTheSatelliteBoxWhenTheOptionSaysSo*
120 courses_window_tests                  RollCallScreenTest.TheCompactLayoutOnASmallHighDpiScreen
120 gradebook_course_data_window_tests    ProgressWindowOnScreen.IsHeldToTheAvailableAreaOfA1024By768ScreenAtDpi120
120 gradebook_main_window_window_tests    *DialogLayouts.PlaceTheControlsFromTwips/dpi120
120 gradebook_main_window_window_tests    *MainWindowFocusCue.EveryTealButtonShowsWhenItHasTheKeyboard/dpi120
120 gradebook_main_window_window_tests    *MainWindowTest.AnEmptyCourseKeepsOnlyExitSyncHelpAndReturn/dpi120
120 gradebook_main_window_window_tests    *MainWindowTest.CutHeadersAndNamesEndInAMarkAndShowTheirWholeTextAsToolTip/dpi120
120 gradebook_main_window_window_tests    *MainWindowTest.OpensOnTheLastFourSessionsWithTheGridDrawn/dpi120
120 gradebook_main_window_window_tests    *SetScoresOverTheMainWindow.DrawsEveryControlInItsOwnFontAndEveryTextWhole/Dpi120
120 gradebook_windows_window_tests        *SetScoresDialogTest.APictureQuestionShowsItsScreenOverTheSummary/Dpi120
120 gradebook_windows_window_tests        *SetScoresDialogTest.AnExcludedQuestionRendersDisabled/Dpi120
120 session_window_window_tests           OnTheFlyWindowTest.OpensEmptyCentredAndFeedsTheNextPoll
120 session_window_window_tests           WelcomeDialogTest.CompactLayoutOnALargeFontSmallScreen
120 settings_window_tests                 *GeneralBodyTest.Render/LargeFonts
120 settings_window_tests                 *PollingSessionTabBodyTest.AFillShowsTheTimerAndGridRulesResults/LargeFonts
120 settings_window_tests                 *PollingSessionTabBodyTest.CountingUpGreysTheListAndCountingDownBringsItBackWithTheFocus/LargeFonts
120 settings_window_tests                 *RegistrationExportBody.AFillShowsTheStoredChoices/LargeFonts
120 settings_window_tests                 *SettingsDialogWindowsTest.RenderEveryTabWindow/LargeFonts
120 settings_window_tests                 *SettingsTabWindowTest.EachTabWindowCarriesTheFrameWithItsOwnTabButtonDisabled/LargeFonts
144 results_window_tests                  ChartLabelsAtAnyDpi.*
"
# One job per suite and DPI, the largest suites first; a job runs its suite once, with a filter
# of its tests.
mapfile -t jobs < <(
  awk 'NF == 3 { key = $1 " " $2; if (!(key in tests)) order[++n] = key; tests[key] = tests[key] (tests[key] ? ":" : "") $3 }
       END { for (i = 1; i <= n; ++i) print order[i] " " tests[order[i]] }' <<<"$drawing_tests" |
    while read -r dpi suite filter; do
      echo "$(stat -c %s "$build/tests/$suite" 2>/dev/null || echo 0) $dpi $suite $filter"
    done | sort -k1,1rn -k2,2n | cut -d' ' -f2-)
slots="${ZV_RENDER_JOBS:-$(nproc 2>/dev/null || echo 1)}"
[ "$slots" -le "${#jobs[@]}" ] || slots=${#jobs[@]}
# A suite that fails or runs out of time under the virtual display fails the check by its name.
suite_time=300
# The suites run side by side, one virtual display per slot: each display picks a free number
# itself (-displayfd), so runs of this script never race for one. A slot takes the next job no
# other slot has claimed.
# Stopped early, the script leaves no display behind.
cleanup() { cat "$out"/.server-* 2>/dev/null | xargs -r kill 2>/dev/null || true; }
trap cleanup EXIT
run_slot() {
  local slot="$1" display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$out/.display-$slot" >/dev/null 2>&1 &
  local server=$!
  echo "$server" >"$out/.server-$slot"
  # Xvfb tells its number once it listens; on a busy computer that can take a while, so the
  # look-out ends only when the server has gone or after a minute.
  for _ in $(seq 600); do
    display="$(cat "$out/.display-$slot")"
    [ -z "$display" ] || break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  local job dpi suite filter name pictures desktop log result
  for job in "${jobs[@]}"; do
    read -r dpi suite filter <<<"$job"
    mkdir "$out/.claim-$dpi-$suite" 2>/dev/null || continue
    name="$suite at $dpi DPI"
    pictures="$out"
    desktop=(-u ZV_DESKTOP_DPI)
    if [ "$dpi" != 96 ]; then
      pictures="$out/dpi$dpi"
      desktop=("ZV_DESKTOP_DPI=$dpi")
    fi
    log="$pictures/$suite.log"
    if [ -z "$display" ]; then
      echo "$name: no virtual display" | tee "$out/.failed-$dpi-$suite"
      continue
    fi
    if [ ! -x "$build/tests/$suite" ]; then
      echo "$name: not built ($build/tests/$suite)" | tee "$out/.failed-$dpi-$suite"
      continue
    fi
    result=0
    DISPLAY=":$display" ZV_RENDER_DIR="$pictures" env "${desktop[@]}" timeout "$suite_time" \
      "$build/tests/$suite" --gtest_brief=0 "--gtest_filter=$filter" >"$log" 2>&1 || result=$?
    if [ "$result" -eq 124 ]; then
      # The test that started last and never ended is the one that held the suite.
      echo "$name: ran out of time ($suite_time s) in $(grep '^\[ RUN      \]' "$log" | tail -n 1 | cut -c14- || true) (see $log)" |
        tee "$out/.failed-$dpi-$suite"
    elif [ "$result" -ne 0 ]; then
      { echo "$name: failed under the virtual display (see $log)"; grep '^\[  FAILED  \] [^ ]*\.' "$log" | sort -u || true; } |
        tee "$out/.failed-$dpi-$suite"
    fi
  done
  kill "$(cat "$out/.server-$slot")" 2>/dev/null || true
}
for slot in $(seq "$slots"); do
  run_slot "$slot" &
done
wait
status=0
if compgen -G "$out/.failed-*" >/dev/null; then
  status=1
fi
rm -rf "$out"/.claim-* "$out"/.display-* "$out"/.server-* "$out"/.failed-*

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
