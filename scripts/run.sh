#!/usr/bin/env bash
# Build the run build (RelWithDebInfo; the simulator and the field benchmark
# link-time optimized) and start the frame simulator.
# Arguments are passed to the simulator.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFRAME_BUILD_TESTS=OFF -DVFRAME_BUILD_BENCH=ON -DVFRAME_LTO=ON >/dev/null
cmake --build "$ROOT/build/run" -j "$JOBS"
exec "$ROOT/build/run/vframe_sim" "$@"
