#!/usr/bin/env bash
# Installs what is missing, builds everything once and runs every test.
# The tests use Qt's offscreen platform, so no display is needed.
# JOBS=N limits build and test parallelism (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/install_packages.sh"
source "$here/configure.sh"
cmake --build "$BUILD_DIR" -- -j"${JOBS:-$(nproc)}"
ctest --test-dir "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --output-on-failure
