#!/usr/bin/env bash
# Builds Corvane and starts the program on the embedded store.
#
#   bash scripts/run.sh [program arguments...]
#
# Installs the Debian packages it needs (scripts/install-deps.sh --run-only; uses sudo when not root),
# configures and builds the `corvane` and `corvane-cli` targets into ./build (Ninja, RelWithDebInfo,
# -j2) and starts the program. On the first start it makes a demo book
# ($XDG_DATA_HOME/corvane/演示账套.mdb, default ~/.local/share/corvane/) and names it in the settings
# file for the login dialog when the settings file names no book yet; log in as admin, password 739.
# Environment (optional): BUILD_DIR (default build), CMAKE_BUILD_TYPE (default RelWithDebInfo),
# CORVANE_NO_DEMO=1 (no demo book).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${BUILD_DIR:-build}"
build_type="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"

bash scripts/install-deps.sh --run-only

# A build directory made with another generator cannot be reconfigured with Ninja.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  echo "$build was configured with another generator; removing its CMake cache"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build "$build" -j2 --target corvane corvane-cli

# First start: a demo book to look around in. The settings file gets it only when it names no book.
demo_book="${XDG_DATA_HOME:-${HOME:-.}/.local/share}/corvane/演示账套.mdb"
if [ -z "${CORVANE_NO_DEMO:-}" ] && [ ! -e "$demo_book" ]; then
  mkdir -p "$(dirname "$demo_book")"
  echo "首次启动：正在生成演示账簿 $demo_book（用户名 admin，口令 739）" >&2
  echo "First start: making the demo book $demo_book (user admin, password 739)" >&2
  if ! "$build/corvane-cli" demo --book "$demo_book" --vouchers 3000 --seed 1 --remember >/dev/null; then
    echo "演示账簿没有生成；程序照常启动。 The demo book could not be made; starting anyway." >&2
    rm -f "$demo_book"
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "注意：没有图形显示（DISPLAY/WAYLAND_DISPLAY 未设置），程序可能无法打开窗口。" >&2
  echo "Note: no graphical display (DISPLAY/WAYLAND_DISPLAY unset); the program may not be able to open its window." >&2
fi
exec "$build/corvane" "$@"
