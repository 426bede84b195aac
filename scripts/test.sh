#!/usr/bin/env bash
# Builds Corvane and runs every test.
#
#   bash scripts/test.sh [ctest arguments...]      e.g.  bash scripts/test.sh -R Money
#   bash scripts/test.sh --sanitize [ctest arguments...]
#
# --sanitize builds a Debug build with AddressSanitizer and UBSan into ./build-sanitize instead and
# runs the same tests there; any sanitizer report stops its program and fails the test (leaks
# included), so a passing run has no report. It takes long (not part of CI).
#
# 1. installs the Debian packages (scripts/install-deps.sh; uses sudo when not root),
# 2. configures and builds into ./build (Ninja, RelWithDebInfo, -j2),
# 3. starts a private MariaDB on 127.0.0.1 (scripts/mariadb-test-server.sh) and stops it on exit,
# 4. runs ctest with a private settings file and configuration directory, offscreen Qt,
# and exits with ctest's exit code.
#
# Environment (optional): BUILD_DIR (default build), CMAKE_BUILD_TYPE (default RelWithDebInfo),
# CORVANE_TEST_TIMEOUT (seconds per test, default 600), CORVANE_TEST_NO_MYSQL=1 (no server;
# the MariaDB tests then skip), CORVANE_TEST_MYSQL_PORT / CORVANE_TEST_MYSQL_PASSWORD (server choice).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
if [ "$sanitize" = 1 ]; then
  build="${BUILD_DIR:-build-sanitize}"
  build_type="${CMAKE_BUILD_TYPE:-Debug}"
  cmake_options=(-DCORVANE_SANITIZE=ON)
  export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=0}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$repo/scripts/sanitize/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
else
  build="${BUILD_DIR:-build}"
  build_type="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
  cmake_options=(-DCORVANE_SANITIZE=OFF)
fi

step() { printf '\n==== %s\n' "$*"; }

step "Debian packages"
bash scripts/install-deps.sh

step "configure ($build, $build_type)"
# A build directory made with another generator cannot be reconfigured with Ninja.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  echo "$build was configured with another generator; removing its CMake cache"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${cmake_options[@]}"

step "build"
cmake --build "$build" -j2

if [ "${CORVANE_TEST_NO_MYSQL:-}" = "1" ]; then
  step "MariaDB: not started (CORVANE_TEST_NO_MYSQL=1); tests that need it skip"
  unset CORVANE_REQUIRE_MYSQL
else
  step "MariaDB test server"
  # As root the server runs as the mysql user; otherwise as the calling user (no sudo needed).
  server=(bash scripts/mariadb-test-server.sh)
  export CORVANE_MARIADB_CLIENT=$$
  trap '"${server[@]}" stop || true' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  server_env="$("${server[@]}" start)"
  eval "$server_env"
  export CORVANE_REQUIRE_MYSQL=1
  echo "MariaDB for the tests: $CORVANE_TEST_MYSQL_USER@$CORVANE_TEST_MYSQL_HOST:$CORVANE_TEST_MYSQL_PORT"
fi

step "tests"
# Tests never see the user's home, settings or configuration.
test_home="$repo/$build/test-home"
[[ "$build" = /* ]] && test_home="$build/test-home"
rm -rf "$test_home"
mkdir -p "$test_home/config/corvane" "$test_home/data" "$test_home/cache" "$test_home/runtime"
chmod 700 "$test_home/runtime"
export HOME="$test_home"
export XDG_CONFIG_HOME="$test_home/config"
export XDG_DATA_HOME="$test_home/data"
export XDG_CACHE_HOME="$test_home/cache"
export XDG_RUNTIME_DIR="$test_home/runtime"
export CORVANE_INI="$test_home/config/corvane/mycw.ini"
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8 LC_ALL=C.UTF-8

set +e
ctest --test-dir "$build" --output-on-failure -j2 --no-tests=error \
  --timeout "${CORVANE_TEST_TIMEOUT:-600}" "$@"
rc=$?
set -e
if [ "$rc" -eq 0 ]; then step "all tests passed"; else step "tests FAILED (ctest exit code $rc)"; fi
exit "$rc"
