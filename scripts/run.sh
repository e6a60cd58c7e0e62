#!/usr/bin/env bash
# Build the run build (RelWithDebInfo; the simulator and the field benchmark
# link-time optimized, everything optimized with a profile of the running
# frame) and start the frame simulator.
# Arguments are passed to the simulator.
#
# The profile is gathered once: the run build is first made to count, and
# the field benchmark's idle and busy frame runs in it (about two minutes),
# writing build/profile; then it is built again with the profile. Remove
# build/profile to gather it again after large changes; a stale profile only
# leaves what changed optimized as without one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

BUILD="$ROOT/build/run"
PROFILE="$ROOT/build/profile"
configure() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVFRAME_BUILD_TESTS=OFF -DVFRAME_BUILD_BENCH=ON -DVFRAME_LTO=ON \
    "-DVFRAME_PGO_DIR=$PROFILE" "$@" >/dev/null
}

if [ ! -f "$PROFILE/made" ]; then
  echo "Gathering the optimizer's profile of the running frame (once)"
  rm -rf "$PROFILE"
  configure -DVFRAME_PGO=generate
  cmake --build "$BUILD" -j "$JOBS" --target FrameField_bench
  if (cd "$BUILD" && ./bench/FrameField_bench --benchmark_filter=BM_FrameFieldLoad >/dev/null); then
    touch "$PROFILE/made"
  else
    echo "WARNING: the profile run failed; building without a profile" >&2
    rm -rf "$PROFILE"
  fi
fi

# A new set of options builds everything again.
configure -DVFRAME_PGO=use
cmake --build "$BUILD" -j "$JOBS"
exec "$BUILD/vframe_sim" "$@"
