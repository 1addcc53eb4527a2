#!/usr/bin/env bash
# Builds both programs and starts the polling program. Arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
build="$here/build"
"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=OFF
program=$(find "$build" -maxdepth 4 -type f -name zantavox -perm -u+x | head -n 1)
if [ -n "$program" ]; then
  exec "$program" "$@"
fi
echo "Built. The polling program is not part of this build yet; what can be started:"
found=$(find "$build" -maxdepth 4 -type f -perm -u+x \( -name markolin -o -name receiver-sim \) | sort)
if [ -n "$found" ]; then echo "$found"; else echo "  (no programs yet: the libraries are built; run ./scripts/test.sh for the tests)"; fi
