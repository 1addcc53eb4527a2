#!/usr/bin/env bash
# Builds both programs and starts the polling program, or the gradebook when the first argument
# is the word markolin. The other arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
build="$here/build"
"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=OFF
if [ "${1:-}" = "markolin" ]; then
  shift
  exec "$build/gradebook/markolin" "$@"
fi
exec "$build/polling/zantavox" "$@"
