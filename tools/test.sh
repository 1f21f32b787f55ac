#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the unit and runs all tests.
#   tools/test.sh             plain build
#   tools/test.sh --sanitize  under AddressSanitizer and UndefinedBehaviorSanitizer
#   tools/test.sh --tsan      under ThreadSanitizer, the tests that start threads (CTest label
#                             `threads`, given where the tests are registered)
set -euo pipefail
usage() { echo "usage: tools/test.sh [--sanitize | --tsan]"; }
mode=${1-}
if [ $# -gt 1 ]; then
  echo "tools/test.sh: $2: one option at most" >&2
  usage >&2
  exit 2
elif [ $# -eq 1 ] && [ "$mode" != --sanitize ] && [ "$mode" != --tsan ]; then
  echo "tools/test.sh: '$mode': no such option" >&2
  usage >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup-debian.sh"
build="$here/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$mode" = "--sanitize" ]; then
  build="$here/build-sanitize"
  flags+=(-DZENTRICE_SANITIZE=ON -DZENTRICE_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
tests=()
if [ "$mode" = "--tsan" ]; then
  build="$here/build-tsan"
  flags+=(-DZENTRICE_TSAN=ON -DZENTRICE_BENCH=OFF)
  # Any report fails its test.
  export TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1
  tests=(-L '^threads$')
fi
jobs=$(nproc)
cmake -S "$here" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${tests[@]}"
