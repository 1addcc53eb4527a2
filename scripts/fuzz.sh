#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/, then runs each target, or the ones named, for the given number of seconds,
# as many at a time as there are cores. Each target keeps its corpus in
# build-fuzz/fuzz-corpus/<target>/ and its findings in build-fuzz/fuzz-findings/<target>/.
#
#   scripts/fuzz.sh [-t seconds] [-j parallel] [target ...]
#
# A run goes on after a finding, so the summary counts them; reproduce one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/fuzz-findings/<target>/crash-...
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
parallel=$(nproc 2>/dev/null || echo 2)
while getopts "t:j:h" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# The project's own packages, with clang and its sanitizer and fuzzer runtimes.
"$here/scripts/install-deps.sh" clang libclang-rt-dev

build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZV_BUILD_FUZZ=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$parallel"

if [ $# -eq 0 ]; then
  mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable -printf '%f\n' |
                         sed 's/^fuzz_//' | sort)
else
  targets=("$@")
fi
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "no fuzz target named $t" >&2; exit 2; }
done

# Seeds: fuzz/seeds/<target>/ where there is one, the session logs of the test data for the
# targets that read logs, and the roster files of the test data for the roster targets. They are read, never written; new inputs go to the corpus folder.
seeds_for() {
  local t="$1"
  [ -d "$here/fuzz/seeds/$t" ] && echo "$here/fuzz/seeds/$t"
  case "$t" in
    session_log_* | course_load) printf '%s\n' "$here/tests/data/session_log" "$here/tests/data/gradebook/rewrite" ;;
    rosters_*) printf '%s\n' "$here/tests/data/rosters" ;;
  esac
  return 0
}

. "$here/scripts/sanitizer-options.sh"

run_one() {
  local t="$1"
  local corpus="$build/fuzz-corpus/$t" findings="$build/fuzz-findings/$t"
  local seeds=()
  mkdir -p "$corpus" "$findings"
  mapfile -t seeds < <(seeds_for "$t")
  (cd "$findings" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -artifact_prefix="$findings/" \
      "$corpus" "${seeds[@]}") >"$build/fuzz-findings/$t.log" 2>&1 || true
}

echo "Fuzzing ${#targets[@]} target(s) for $seconds s each, $parallel at a time."
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
for t in "${targets[@]}"; do
  # The last status line of a run: "#<runs>: ... oom/timeout/crash: <o>/<t>/<c> ...".
  last=$(grep -E '^#[0-9]+:' "$build/fuzz-findings/$t.log" | tail -1)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  counts=$(sed -nE 's|.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*|\1 \2 \3|p' <<<"$last")
  read -r ooms timeouts crashes <<<"${counts:-0 0 0}"
  printf '%-24s runs %10s  crashes %4s  timeouts %3s  out of memory %3s\n' "$t" "${runs:-0}" "$crashes" "$timeouts" "$ooms"
  [ $((crashes + timeouts + ooms)) -eq 0 ] || status=1
done
[ "$status" -eq 0 ] || echo "Findings are in $build/fuzz-findings/<target>/ (logs beside them)."
exit "$status"
