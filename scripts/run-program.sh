#!/usr/bin/env bash
# Installs what is needed, builds, lays out the program folder and starts the program there.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-$HOME/planorix}"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$prefix"
cd "$prefix"
exec ./planorix
