#!/usr/bin/env bash
# Configures (when the folder has no configuration yet) and builds into the given folder.
#
#   scripts/build.sh <build-folder> [-j N] [-t target]... [-- cmake configure options...]
#
# Options after the folder that are not -j or -t go to CMake's configure step, as before.
# -j N: how many compile jobs at once; default CMAKE_BUILD_PARALLEL_LEVEL, else every core.
# -t target: build only this target (repeatable); default everything the configuration has.
# A folder that is already configured is not configured again: the build itself re-runs CMake
# when a CMakeLists.txt changed. Configure options given for such a folder are applied with one
# configure step only when they differ from what the folder was configured with.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: $0 <build-folder> [-j N] [-t target]... [cmake options...]}"
shift
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
targets=()
configure=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="${2:?-j needs a number}"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    -t) targets+=("${2:?-t needs a target}"); shift 2 ;;
    --) shift; configure+=("$@"); break ;;
    *) configure+=("$1"); shift ;;
  esac
done
[ -n "$jobs" ] || jobs=$(nproc 2>/dev/null || echo 2)
case "$jobs" in
  ''|*[!0-9]*|0) echo "build.sh: the job count must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac

# The options a folder was configured with are kept beside its cache, so that a second run with
# the same options skips the configure step (it costs seconds even when nothing changed).
stamp="$build/.zv-configure-options"
wanted="$(printf '%s\n' "${configure[@]+"${configure[@]}"}")"
# A configured folder asked for no options keeps the configuration it has.
if [ -f "$build/CMakeCache.txt" ] && [ ${#configure[@]} -eq 0 ]; then
  :
else
  # CMake cannot change a configured folder's compiler: it throws the cache away and configures
  # again without the options given. A folder asked for another compiler starts afresh instead.
  compiler_of() { grep -E '^-DCMAKE_CXX_COMPILER=' <<<"$1" || true; }
  if [ -f "$build/CMakeCache.txt" ] &&
    [ "$(compiler_of "$(cat "$stamp" 2>/dev/null || true)")" != "$(compiler_of "$wanted")" ]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
    cmake -S "$here" -B "$build" -G Ninja "${configure[@]+"${configure[@]}"}"
    printf '%s' "$wanted" >"$stamp"
  fi
fi

target_args=()
for t in "${targets[@]+"${targets[@]}"}"; do
  target_args+=(--target "$t")
done
cmake --build "$build" --parallel "$jobs" "${target_args[@]+"${target_args[@]}"}"
