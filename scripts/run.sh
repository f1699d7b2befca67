#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the program on the
# sample dictionary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cd sample
exec ../build/vadrel
