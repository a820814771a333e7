#!/usr/bin/env bash
# Builds the local people server if needed and starts it with the
# demonstration site. On the first start with a new database it prints the
# generated password of the "demo" user, once.
#
# Data: $XDG_DATA_HOME/com.brelmo.orvel/people_server/people.db
# (~/.local/share/... without XDG_DATA_HOME), or the file given with --db.
# Every other argument goes to the server (see: tools/people_server.sh --help),
# for example --port 0, or --tls-cert cert.pem --tls-key key.pem for HTTPS.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/configure.sh"
echo "Building the people server in $BUILD_DIR (if needed)…" >&2
cmake --build "$BUILD_DIR" --target people_server -- -j"${JOBS:-$(nproc)}" >/dev/null

db=
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  if [ "${args[i]}" = "--db" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    db=${args[i + 1]}
  fi
done
extra=()
if [ -z "$db" ]; then
  data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.brelmo.orvel/people_server"
  mkdir -p "$data_dir"
  chmod 700 "$data_dir"
  db="$data_dir/people.db"
  extra=(--db "$db")
fi
echo "People server data: $db"
exec "$BUILD_DIR/out/people_server" --seed "$ROOT/people_server/seed/demo-site.json" --demo-user demo \
  "${extra[@]}" "$@"
