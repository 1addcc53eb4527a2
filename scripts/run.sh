#!/usr/bin/env bash
# Builds the polling program and starts it, or the gradebook when the first argument is the word
# markolin. Only what the program runs is built: the program, and beside the polling program its
# companion wexlink and the simulated receiver; never the tests or benchmarks. The other
# arguments go to the program.
#
#   scripts/run.sh [-j N] [markolin] [program arguments...]
#
# -j N: how many compile jobs at once (default CMAKE_BUILD_PARALLEL_LEVEL, else every core).
# A second start with nothing changed checks no packages, configures nothing and builds nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
jobs=()
if [ "${1:-}" = "-j" ]; then
  jobs=(-j "${2:?-j needs a number}")
  shift 2
elif [[ "${1:-}" == -j[0-9]* ]]; then
  jobs=(-j "${1#-j}")
  shift
fi
program=zantavox
targets=(-t zantavox -t wexlink -t receiver-sim)
if [ "${1:-}" = "markolin" ]; then
  shift
  program=markolin
  targets=(-t markolin)
fi

# The package check runs again only when the list of packages changed.
stamp="$build/.zv-packages"
packages_sum="$(sha1sum "$here/scripts/install-deps.sh" | cut -d' ' -f1)"
if [ "$(cat "$stamp" 2>/dev/null)" != "$packages_sum" ]; then
  "$here/scripts/install-deps.sh"
  mkdir -p "$build"
  printf '%s' "$packages_sum" >"$stamp"
fi

"$here/scripts/build.sh" "$build" "${jobs[@]+"${jobs[@]}"}" "${targets[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF
if [ "$program" = "markolin" ]; then
  exec "$build/bin/markolin" "$@"
fi
exec "$build/bin/zantavox" "$@"
