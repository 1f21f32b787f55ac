#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the unit and simulates it as an importer would.
# Arguments are passed to zentrice_run (see tools/zentrice_run.cpp), for example
#   tools/simulate.sh --mode me --stop 100 --step 0.5
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup-debian.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target Zentrice zentrice_run >&2
"$build/tools/zentrice_run" --unit "$build/Zentrice.so" "$@"
