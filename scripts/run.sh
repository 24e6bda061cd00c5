#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: the tests and benchmarks
# are scripts/test.sh's), and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh TarselRuler
exec "${TARSEL_BUILD_DIR:-build}/app/TarselRuler" "$@"
