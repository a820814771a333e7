#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
# Arguments are passed on to the program. Without a display it starts under
# a virtual one (Xvfb).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/install_packages.sh"
source "$here/configure.sh"
cmake --build "$BUILD_DIR" --target orvel_tracking -- -j"${JOBS:-$(nproc)}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under Xvfb." >&2
  exec xvfb-run -a "$BUILD_DIR/out/orvel_tracking" "$@"
fi
exec "$BUILD_DIR/out/orvel_tracking" "$@"
