#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (default: build-asan/ in the checkout) and runs every
# test there; any memory fault, undefined behaviour or leak of ours fails
# the test it happens in. Not part of CI: the instrumented build and run
# take several times the plain one's time.
# JOBS=N limits build and test parallelism (default: all cores); arguments
# go to ctest (e.g. -R FloorPainter).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-asan}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -- -j"${JOBS:-$(nproc)}"
# Leaks inside the system's font libraries at exit are theirs, not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
source "$here/test_postgres.sh"
trap stop_test_postgres EXIT
start_test_postgres
ctest --test-dir "$build" -j"${JOBS:-$(nproc)}" --output-on-failure "$@"
