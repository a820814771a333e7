# Sourced by test.sh: a throw-away PostgreSQL cluster for the people server's
# tests, in a temporary folder, reached only through a unix socket there.
# start_test_postgres exports PEOPLE_SERVER_TEST_PG (a connection URI) unless
# it is set already; stop_test_postgres stops the cluster and removes it.
# Without the PostgreSQL server installed, those tests skip themselves.
# PG_BIN names the server's program folder; by default the newest installed
# major version's (Debian keeps each in /usr/lib/postgresql/N/bin), else the
# one pg_config names, else the folder of an initdb on the PATH.

find_pg_bin() {
  if [ -n "${PG_BIN:-}" ]; then
    echo "$PG_BIN"
    return 0
  fi
  local d dir=
  for d in $(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V); do
    if [ -x "$d/initdb" ]; then
      dir=$d
    fi
  done
  if [ -z "$dir" ] && command -v pg_config >/dev/null; then
    dir=$(pg_config --bindir 2>/dev/null || true)
    if [ ! -x "$dir/initdb" ]; then
      dir=
    fi
  fi
  if [ -z "$dir" ] && command -v initdb >/dev/null; then
    dir=$(dirname "$(command -v initdb)")
  fi
  echo "$dir"
}

pg_bin=
pg_dir=
pg_as=()

start_test_postgres() {
  if [ -n "${PEOPLE_SERVER_TEST_PG:-}" ]; then
    return 0
  fi
  pg_bin=$(find_pg_bin)
  if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
    echo "The PostgreSQL server is not installed: the people server's PostgreSQL tests are skipped." >&2
    return 0
  fi
  pg_dir=$(mktemp -d /tmp/people-pg.XXXXXX)
  # The database server refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$pg_dir"
    pg_as=(runuser -u postgres --)
  fi
  "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U postgres -A trust -E UTF8 --no-locale --no-sync \
    >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; return 1; }
  # Durability is not under test here; the server processes the tests kill are.
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -s \
    -o "-k $pg_dir -c listen_addresses= -c max_connections=400 -c fsync=off -c full_page_writes=off" start \
    || { cat "$pg_dir/server.log" >&2; return 1; }
  export PEOPLE_SERVER_TEST_PG="postgresql:///postgres?host=$pg_dir&user=postgres"
}

stop_test_postgres() {
  if [ -z "$pg_dir" ]; then
    return 0
  fi
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -s stop || true
  rm -rf "$pg_dir"
  pg_dir=
}
