#!/usr/bin/env bash
# Builds Corvane and starts the program on the embedded store.
#
#   bash scripts/run.sh [program arguments...]
#
# Installs the Debian packages it needs (scripts/install-deps.sh --run-only; uses sudo when not root),
# configures and builds the `corvane` target into ./build (Ninja, RelWithDebInfo, -j2) and starts it.
# Environment (optional): BUILD_DIR (default build), CMAKE_BUILD_TYPE (default RelWithDebInfo).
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
cmake --build "$build" -j2 --target corvane

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "注意：没有图形显示（DISPLAY/WAYLAND_DISPLAY 未设置），程序可能无法打开窗口。" >&2
  echo "Note: no graphical display (DISPLAY/WAYLAND_DISPLAY unset); the program may not be able to open its window." >&2
fi
exec "$build/corvane" "$@"
