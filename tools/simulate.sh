#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the unit and simulates it as an importer would.
# With no arguments it runs the whole model in co-simulation from 0 to 1000 s with 1 s steps
# (the heat step comes at 200 s) and writes zentrice_run.csv in the current directory: time,
# the tank's level and enthalpy, the heat source's flow, the exchanger cell enthalpies and the
# motor and pump speeds. Arguments are passed to zentrice_run instead (see tools/zentrice_run.cpp),
# for example
#   tools/simulate.sh --mode me --stop 100 --step 0.1
# (model exchange integrates with explicit Euler steps, which the plant's fast cells keep at
# 0.1 s or below).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup-debian.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target Zentrice zentrice_run >&2
if [ $# -eq 0 ]; then
  state() { echo $(((2 << 24) | $1)); }
  columns=($(state 45) $(state 46) $(((3 << 28) | (6 << 24) | 297)))
  for k in $(seq 6 25) 1 28 30 32 34 36; do columns+=($(state "$k")); done
  set -- --mode cs --start 0 --stop 1000 --step 1 --output "$PWD/zentrice_run.csv" "${columns[@]}"
fi
"$build/tools/zentrice_run" --unit "$build/Zentrice.so" "$@"
