#!/usr/bin/env bash
# Builds the formula fuzzer with AddressSanitizer and UBSan into build-fuzz/ and runs it.
#
#   bash tools/fuzz/run.sh [MINUTES] [SEED]     (default 10 minutes, seed from the clock)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
minutes="${1:-10}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2 --target formula_fuzz
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
exec ./build-fuzz/formula_fuzz --seconds "$((minutes * 60))" ${2:+--seed "$2"}
