#!/usr/bin/env bash
# Installs what is missing, builds everything once, checks the Windows side
# (tools/windows_check.sh) and runs every test.
# The tests use Qt's offscreen platform, so no display is needed.
# The people server's tests also run on PostgreSQL: on a throw-away cluster
# started here (stopped at the end, whatever happens), or on the database
# that PEOPLE_SERVER_TEST_PG names when it is set.
# JOBS=N limits build and test parallelism (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/install_packages.sh"
source "$here/configure.sh"
cmake --build "$BUILD_DIR" -- -j"${JOBS:-$(nproc)}"
# The Windows host and Windows code paths, cross-compiled and run under wine.
"$here/windows_check.sh"
source "$here/test_postgres.sh"
trap stop_test_postgres EXIT
start_test_postgres
ctest --test-dir "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --output-on-failure
