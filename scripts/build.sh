#!/usr/bin/env bash
# Configures and builds into ./build (or $TARSEL_BUILD_DIR): everything, or only the targets
# named (bash scripts/build.sh TarselRuler builds the program and the libraries it links).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARSEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
if (($#)); then
  targets=(--target "$@")
fi
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
