#!/usr/bin/env bash
# Builds the fuzzers with AddressSanitizer and UBSan (Debug, everything sanitized) into build-fuzz/
# and runs one of them, or each in turn.
#
#   bash tools/fuzz/run.sh [formula|voucherimport|balanceimport|settings|all] [MINUTES] [SEED]
#
# Default: formula, 10 minutes (each), seed from the clock. A lone number is the minutes of the
# formula fuzzer. Exit 0 when every fuzzer ran its time without a finding.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
fuzzers=(formula voucherimport balanceimport settings)
which=formula
if [ $# -gt 0 ] && ! [[ "$1" =~ ^[0-9]+$ ]]; then
  which="$1"
  shift
fi
minutes="${1:-10}"
seed="${2:-}"
if [ "$which" = all ]; then
  selected=("${fuzzers[@]}")
elif [[ " ${fuzzers[*]} " == *" $which "* ]]; then
  selected=("$which")
else
  echo "unknown fuzzer: $which (one of: ${fuzzers[*]} all)" >&2
  exit 2
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_FUZZ=ON >/dev/null
targets=()
for name in "${selected[@]}"; do targets+=("${name}_fuzz"); done
cmake --build build-fuzz -j2 --target "${targets[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
for name in "${selected[@]}"; do
  ./build-fuzz/"${name}_fuzz" --seconds "$((minutes * 60))" ${seed:+--seed "$seed"}
done
