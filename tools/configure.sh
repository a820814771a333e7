#!/usr/bin/env bash
# Configures the build folder (default: build/ in the checkout) with Ninja.
# Sourced by run.sh and test.sh; sets ROOT and BUILD_DIR.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
