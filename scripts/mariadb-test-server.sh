#!/usr/bin/env bash
# A private MariaDB server for Corvane's tests.
#
#   scripts/mariadb-test-server.sh start    start (or reuse) the server; prints `export ...` lines on stdout
#   scripts/mariadb-test-server.sh env      print the `export ...` lines of a running server
#   scripts/mariadb-test-server.sh status   exit 0 when the server answers with the test user
#   scripts/mariadb-test-server.sh stop     stop the server, if this script started it and no registered client still uses it
#   scripts/mariadb-test-server.sh stop --force   stop it even if registered clients remain
#
# The server has its own data directory, socket and port, so it never touches a system server.
# It listens on 127.0.0.1 only. The test user (corvane_test) may create and drop databases.
#
# Environment (all optional):
#   CORVANE_MARIADB_DIR            state directory (data, socket, log); default /var/tmp/corvane-mariadb-<user>-<repo hash>
#   CORVANE_TEST_MYSQL_PORT        port to use; default: the last port used, else 3306 if free, else the next free one
#   CORVANE_TEST_MYSQL_PASSWORD    password of the test user; default corvane_test_pw
#   CORVANE_MARIADB_CLIENT         a process id (e.g. of a test run) that uses the server: start registers it,
#                                  stop unregisters it and leaves the server running while another registered
#                                  process is still alive (two test runs at once share one server safely)
#   CORVANE_MARIADB_BUFFER_POOL    InnoDB buffer pool size for a newly started server (e.g. 1G for the
#                                  books benchmark on a 1,000,000-voucher book); default: the server's own
#
# As root the server runs as the `mysql` system user; otherwise it runs as the calling user
# (no root rights needed, the data directory belongs to that user).
# Messages go to stderr; stdout carries only the `export` lines.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/.." && pwd)"

TEST_USER=corvane_test
TEST_PASSWORD="${CORVANE_TEST_MYSQL_PASSWORD:-corvane_test_pw}"
repo_hash="$(printf '%s' "$repo" | cksum | cut -d' ' -f1)"
STATE="${CORVANE_MARIADB_DIR:-/var/tmp/corvane-mariadb-$(id -un)-$repo_hash}"
DATA="$STATE/data"
SOCK="$STATE/mysqld.sock"
PIDFILE="$STATE/mysqld.pid"
ERRLOG="$STATE/error.log"
PORTFILE="$STATE/port"          # port of the server in use (started here or reused)
CLIENTS="$STATE/clients"        # one file per registered client process
CLIENT_ID="${CORVANE_MARIADB_CLIENT:-}"

if [ "$(id -u)" -eq 0 ]; then
  RUN_AS=mysql
  ADMIN_USER=root
else
  RUN_AS="$(id -un)"
  ADMIN_USER="$RUN_AS"
fi

say() { printf 'mariadb-test-server: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

need_tools() {
  local t
  for t in mariadbd mariadb mariadb-admin mariadb-install-db; do
    command -v "$t" >/dev/null 2>&1 || [ -x "/usr/sbin/$t" ] ||
      die "$t not found; install the packages first: bash scripts/install-deps.sh"
  done
  PATH="$PATH:/usr/sbin:/sbin"
}

# Is anything accepting TCP connections on 127.0.0.1:$1 ?
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

admin_sql() { mariadb --no-defaults --protocol=socket --socket="$SOCK" -u "$ADMIN_USER" -N -B -e "$1"; }

test_user_ok() {   # $1 = port
  MYSQL_PWD="$TEST_PASSWORD" mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P "$1" \
    -u "$TEST_USER" --connect-timeout=3 -N -B -e 'SELECT 1' >/dev/null 2>&1
}

our_pid() {   # prints the pid of the server started here, if it is alive
  [ -f "$PIDFILE" ] || return 1
  local pid; pid="$(cat "$PIDFILE" 2>/dev/null)" || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  # The pid must still be a mariadbd (a stale file may name a reused pid).
  grep -qa mariadbd "/proc/$pid/cmdline" 2>/dev/null || grep -qa mysqld "/proc/$pid/cmdline" 2>/dev/null || return 1
  printf '%s\n' "$pid"
}

print_env() {   # $1 = port
  printf 'export CORVANE_TEST_MYSQL_HOST=%q\n' 127.0.0.1
  printf 'export CORVANE_TEST_MYSQL_PORT=%q\n' "$1"
  printf 'export CORVANE_TEST_MYSQL_USER=%q\n' "$TEST_USER"
  printf 'export CORVANE_TEST_MYSQL_PASSWORD=%q\n' "$TEST_PASSWORD"
}

sql_str() { printf "'%s'" "${1//\'/\'\'}"; }

ensure_test_user() {
  local pw; pw="$(sql_str "$TEST_PASSWORD")"
  local host sql=""
  for host in 127.0.0.1 localhost; do
    sql+="CREATE USER IF NOT EXISTS '$TEST_USER'@'$host' IDENTIFIED BY $pw;"
    sql+="ALTER USER '$TEST_USER'@'$host' IDENTIFIED BY $pw;"
    sql+="GRANT ALL PRIVILEGES ON *.* TO '$TEST_USER'@'$host' WITH GRANT OPTION;"
  done
  admin_sql "$sql FLUSH PRIVILEGES;"
}

register_client() {
  [ -n "$CLIENT_ID" ] || return 0
  mkdir -p "$CLIENTS"
  : >"$CLIENTS/$CLIENT_ID"
}

# Drops the entries of clients whose process is gone; prints how many remain.
live_clients() {
  local f n=0
  [ -d "$CLIENTS" ] || { echo 0; return; }
  for f in "$CLIENTS"/*; do
    [ -e "$f" ] || continue
    if ! [[ "$(basename "$f")" =~ ^[0-9]+$ ]] || ! kill -0 "$(basename "$f")" 2>/dev/null; then
      rm -f "$f"
    else
      n=$((n + 1))
    fi
  done
  echo "$n"
}

choose_port() {
  if [ -n "${CORVANE_TEST_MYSQL_PORT:-}" ]; then
    if ! [[ "$CORVANE_TEST_MYSQL_PORT" =~ ^[0-9]+$ ]] || [ "$CORVANE_TEST_MYSQL_PORT" -lt 1 ] ||
       [ "$CORVANE_TEST_MYSQL_PORT" -gt 65535 ]; then
      die "CORVANE_TEST_MYSQL_PORT is not a port number: $CORVANE_TEST_MYSQL_PORT"
    fi
    echo "$CORVANE_TEST_MYSQL_PORT"
    return
  fi
  local p
  if [ -f "$PORTFILE" ]; then
    p="$(cat "$PORTFILE")"
    if [[ "$p" =~ ^[0-9]+$ ]] && { ! port_in_use "$p" || test_user_ok "$p"; }; then echo "$p"; return; fi
  fi
  if ! port_in_use 3306 || test_user_ok 3306; then echo 3306; return; fi
  for p in $(seq 3307 3399) $(seq 13306 13399); do
    if ! port_in_use "$p"; then echo "$p"; return; fi
  done
  die "no free TCP port found for the test server"
}

init_datadir() {
  [ -d "$DATA/mysql" ] && return 0
  say "creating the data directory $DATA"
  rm -rf "$DATA"
  mkdir -p "$DATA"
  local args=(--no-defaults --datadir="$DATA" --skip-test-db --auth-root-authentication-method=socket)
  if [ "$(id -u)" -eq 0 ]; then
    chown mysql:mysql "$DATA"
    args+=(--user=mysql)
  else
    args+=(--auth-root-socket-user="$ADMIN_USER")
  fi
  if ! mariadb-install-db "${args[@]}" >"$STATE/install-db.log" 2>&1; then
    tail -n 40 "$STATE/install-db.log" >&2
    rm -rf "$DATA"
    die "mariadb-install-db failed"
  fi
}

start_server() {   # $1 = port
  local port="$1"
  init_datadir
  if [ "$(id -u)" -eq 0 ]; then
    # mariadbd expects its run directory even when socket and pid file live elsewhere.
    mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld
    chown mysql:mysql "$STATE" "$DATA"
  fi
  rm -f "$SOCK" "$SOCK.lock" "$PIDFILE"
  : >"$ERRLOG"
  local args=(--no-defaults)
  if [ "$(id -u)" -eq 0 ]; then
    chown mysql:mysql "$ERRLOG"
    args+=(--user=mysql)
  fi
  say "starting mariadbd on 127.0.0.1:$port (data $DATA)"
  args+=(
    --datadir="$DATA" --socket="$SOCK" --pid-file="$PIDFILE" --log-error="$ERRLOG"
    --bind-address=127.0.0.1 --port="$port" --skip-name-resolve
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci
    --max-connections=500
    --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0
  )
  if [ -n "${CORVANE_MARIADB_BUFFER_POOL:-}" ]; then
    args+=(--innodb-buffer-pool-size="$CORVANE_MARIADB_BUFFER_POOL")
  fi
  # Detached from our stdin/stdout (callers capturing our output must not wait for the server)
  # and from the lock on fd 9 (the next invocation must not wait for the server either).
  nohup mariadbd "${args[@]}" </dev/null >>"$STATE/mariadbd.out" 2>&1 9>&- &
  local pid=$!
  local i
  for i in $(seq 1 300); do
    if mariadb-admin --no-defaults --protocol=socket --socket="$SOCK" -u "$ADMIN_USER" \
         --connect-timeout=2 ping >/dev/null 2>&1; then
      echo "$port" >"$PORTFILE"
      say "ready after $((i / 10)).$((i % 10)) s (pid $pid)"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  say "the server did not start; tail of $ERRLOG:"
  tail -n 40 "$ERRLOG" >&2 || true
  tail -n 20 "$STATE/mariadbd.out" >&2 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  return 1
}

cmd_start() {
  need_tools
  local pid port
  if pid="$(our_pid)"; then
    port="$(cat "$PORTFILE")"
    say "reusing the server started earlier (pid $pid, port $port)"
    ensure_test_user
  else
    port="$(choose_port)"
    if port_in_use "$port"; then
      if test_user_ok "$port"; then
        say "a server with the test user already answers on 127.0.0.1:$port; reusing it"
        echo "$port" >"$PORTFILE"
      else
        die "port $port is taken by a server without the test user; choose another with CORVANE_TEST_MYSQL_PORT"
      fi
    else
      if ! start_server "$port"; then
        # The data directory only serves tests: when it is damaged, start over with a fresh one.
        [ -d "$DATA/mysql" ] || exit 1
        say "retrying with a fresh data directory"
        rm -rf "$DATA"
        start_server "$port" || exit 1
      fi
      ensure_test_user
    fi
  fi
  test_user_ok "$port" || die "the test user cannot log in on 127.0.0.1:$port"
  register_client
  print_env "$port"
}

cmd_stop() {
  local force="${1:-}" pid n
  [ -z "$CLIENT_ID" ] || rm -f "$CLIENTS/$CLIENT_ID"
  if ! pid="$(our_pid)"; then
    say "no server started by this script is running"
    return 0
  fi
  n="$(live_clients)"
  if [ "$n" -gt 0 ] && [ "$force" != "--force" ]; then
    say "still used by $n other registered process(es); leaving it running (stop --force stops it anyway)"
    return 0
  fi
  need_tools
  say "stopping the server (pid $pid)"
  mariadb-admin --no-defaults --protocol=socket --socket="$SOCK" -u "$ADMIN_USER" shutdown >/dev/null 2>&1 ||
    kill "$pid" 2>/dev/null || true
  local i
  for i in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    say "the server did not stop in 30 s; killing it"
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$PIDFILE"
  rm -rf "$CLIENTS"
}

cmd_status() {
  local port pid
  if [ ! -f "$PORTFILE" ]; then say "not running"; return 1; fi
  port="$(cat "$PORTFILE")"
  if test_user_ok "$port"; then
    if pid="$(our_pid)"; then
      say "running on 127.0.0.1:$port (pid $pid, data $DATA)"
    else
      say "a server not started by this script answers on 127.0.0.1:$port"
    fi
    return 0
  fi
  say "not running"
  return 1
}

cmd_env() {
  cmd_status >/dev/null 2>&1 || die "not running; use: $0 start"
  print_env "$(cat "$PORTFILE")"
}

main() {
  local cmd="${1:-}"
  case "$cmd" in
    start|stop|status|env) ;;
    *) echo "usage: $0 start|stop [--force]|status|env" >&2; exit 2 ;;
  esac
  mkdir -p "$STATE"
  # One invocation at a time per state directory.
  exec 9>"$STATE/.lock"
  flock 9
  shift
  "cmd_$cmd" "$@"
}

main "$@"
