#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# through ctest. Any sanitizer report fails the run.
#
#   scripts/test.sh [-j N]
#
# -j N: compile jobs at once (default CMAKE_BUILD_PARALLEL_LEVEL, else every core); twice as many
# tests run at once, eight at most.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
if [ "${1:-}" = "-j" ]; then
  jobs="${2:?-j needs a number}"
elif [[ "${1:-}" == -j[0-9]* ]]; then
  jobs="${1#-j}"
fi
[ -n "$jobs" ] || jobs=$(nproc 2>/dev/null || echo 2)
. "$here/scripts/test-build.sh"
"$here/scripts/install-deps.sh" "${test_build_packages[@]}"
build="$test_build"
"$here/scripts/build.sh" "$build" -j "$jobs" "${test_build_options[@]}"
. "$here/scripts/sanitizer-options.sh"
# Most of a test's time the programs wait on their own timers, on each other and on the X server,
# not on a core: with twice as many tests as cores the cores are still far from full. But no more
# than eight at once: past that the journeys' X servers, window managers and programs crowd each
# other whatever the count of cores (sixteen at once on eight cores missed frames and answers that
# eight at once on four cores never missed).
tests_at_once=$((jobs * 2))
[ "$tests_at_once" -le 8 ] || tests_at_once=8
ctest --test-dir "$build" --output-on-failure --parallel "$tests_at_once" --timeout 300
