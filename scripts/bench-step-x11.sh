#!/usr/bin/env bash
# Installs the program from a build into a temporary folder and times its navigation step in the
# real window on a virtual X display; arguments go to the benchmark (bench/bench_step_x11.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PLANORIX_BUILD:-build}"
./scripts/install-deps.sh xvfb
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
"$build/bench/bench_step_x11" "$prefix" "$@"
