#!/usr/bin/env bash
# Write cmake/field-code-order.txt, the order in which the run build's
# whole-program links lay out their first functions: those the field
# benchmark's field thread spent time in, most first, then those of its other
# threads. Run it again after large changes to the field's code, then build
# the run build again. Needs perf (Debian's linux-perf) and about three minutes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

command -v perf >/dev/null || { echo "ERROR: perf is not installed" >&2; exit 1; }
cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFRAME_BUILD_TESTS=OFF -DVFRAME_BUILD_BENCH=ON -DVFRAME_LTO=ON >/dev/null
cmake --build "$ROOT/build/run" -j "$JOBS" --target FrameField_bench
bench="$ROOT/build/run/bench/FrameField_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One core, as the field's figures are taken.
taskset -c 0 perf record -q -F 40000 -o "$work/perf.data" "$bench" --benchmark_filter=BM_FrameFieldLoad >/dev/null 2>&1
# The program's own functions; the C library's and the kernel's are not its
# sections, and aliases and split cold parts are no sections of their own.
nm --defined-only "$bench" | awk '$2 ~ /^[tTwW]$/ && $3 !~ /^\.LTHUNK/ && $3 !~ /\.cold$/ {print $3}' |
  sort -u >"$work/own"
count() {
  perf script -i "$work/perf.data" -F ip,sym --no-demangle "$@" 2>/dev/null |
    awk 'NR == FNR {own[$1] = 1; next} ($2 in own) {n[$2]++} END {for (s in n) print n[s], s}' "$work/own" - |
    sort -k1,1nr -k2,2 | awk '{print $2}'
}
count --comm FieldRate >"$work/field"
count >"$work/all"
awk 'NR == FNR {seen[$1] = 1; print; next} !($1 in seen)' "$work/field" "$work/all" |
  sed 's/^/.text./' >"$ROOT/cmake/field-code-order.txt"
echo "cmake/field-code-order.txt: $(wc -l <"$ROOT/cmake/field-code-order.txt") functions ($(wc -l <"$work/field") of the field thread)"
