#!/usr/bin/env bash
# Configures and builds into the given folder; further arguments go to CMake's configure step.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; shift
cmake -S "$here" -B "$build" -G Ninja "$@"
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs"
