#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the unit and runs all tests.
#   tools/test.sh             plain build
#   tools/test.sh --sanitize  under AddressSanitizer and UndefinedBehaviorSanitizer
#   tools/test.sh --tsan      under ThreadSanitizer, the tests that drive instances from
#                             several threads at once
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup-debian.sh"
build="$here/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-sanitize"
  flags+=(-DZENTRICE_SANITIZE=ON -DZENTRICE_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
tests=()
tsan_tests='Thread|Concurrent'  # the test names of the cases that run several threads
if [ "${1:-}" = "--tsan" ]; then
  build="$here/build-tsan"
  flags+=(-DZENTRICE_TSAN=ON -DZENTRICE_BENCH=OFF)
  # Any report fails its test.
  export TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1
  tests=(-R "$tsan_tests")
fi
jobs=$(nproc)
cmake -S "$here" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${tests[@]}"
