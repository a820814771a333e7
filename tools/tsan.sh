#!/usr/bin/env bash
# Builds everything with ThreadSanitizer in a folder of its own (default:
# build-tsan/ in the checkout) and runs every test there. Not part of CI.
# Qt is not built with ThreadSanitizer: what Qt's own code reads and writes
# is left out (ignore_noninstrumented_modules), and tools/tsan.supp names the
# few reports that lie in Qt's code alone. Qt's hand-overs (a job started on
# a thread pool, a future's result taken on the UI thread, QtConcurrent's
# blocking map) still go unseen, so a report whose two sides are our code on
# either side of such a hand-over (one side the UI thread before starting
# the job or after its end) says nothing; a report between two of our own
# threads, or on data the UI thread touches while a job runs, is the kind to
# look at.
# JOBS=N limits build and test parallelism (default: all cores); arguments
# go to ctest (e.g. -R FloorPainter).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-tsan}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -- -j"${JOBS:-$(nproc)}"
# Tests start programs (QProcess) while threads run: the forked child only
# execs, so it may go on.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$here/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1:die_after_fork=0}
source "$here/test_postgres.sh"
trap stop_test_postgres EXIT
start_test_postgres
ctest --test-dir "$build" -j"${JOBS:-$(nproc)}" --output-on-failure "$@"
