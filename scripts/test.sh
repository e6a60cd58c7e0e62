#!/usr/bin/env bash
# Build the test build (Debug with sanitizers) and run every test in parallel.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Line tables only (-g1): the sanitizers' reports keep their file:line, and
# the cold build takes about a tenth less CPU than with full debug information.
# The libraries and the simulator build with -Og: the test run spends most of
# its CPU in the simulator's start-up, which at -O0 under the sanitizers calls
# every accessor out of line; -Og halves the run's CPU for a tenth more
# compile of the libraries. The test files stay at -O0 (-Og costs them half
# again). The two warnings that only the optimizer's flow analysis gives are
# off there, so the library build warns of what the -O0 build warns of.
cmake -S "$ROOT" -B "$ROOT/build/test" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVFRAME_SANITIZE=ON -DVFRAME_BUILD_TESTS=ON \
  "-DVFRAME_LIBRARY_OPTIONS=-Og;-Wno-maybe-uninitialized;-Wno-format-truncation" >/dev/null
cmake --build "$ROOT/build/test" -j "$JOBS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$ROOT/build/test"
# Most tests spend their time waiting on a simulator or a socket, so the run
# keeps more tests going than there are cores: ten at least, as on two cores
# six kept them busy only 155% of the time (ten: 189%, a sixth less wall
# time). A test that fails here fails the run: there is no second try.
TESTS=$((JOBS * 2 + 2))
if ((TESTS < 10)); then
  TESTS=10
fi
ctest --output-on-failure -j "$TESTS" "$@"
