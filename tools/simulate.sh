#!/usr/bin/env bash
# Builds the unit and simulates it as an importer would (on a fresh Debian machine it installs
# the missing packages and configures the build first; once build/ is configured it only
# brings the unit and the tool up to date).
# With no arguments it runs the whole model in co-simulation from 0 to 1000 s with 1 s steps
# (the heat step comes at 200 s) and writes zentrice_run.csv in the current directory: time,
# the tank's level and enthalpy, the heat source's flow, the exchanger cell enthalpies and the
# motor and pump speeds. Arguments are passed to build/tools/zentrice_run instead
# (tools/simulate.sh --help lists them), for example
#   tools/simulate.sh --mode me --stop 100 --step 0.1
# (model exchange integrates with explicit Euler steps, which the plant's fast cells keep at
# 0.1 s or below).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$here/tools/setup-debian.sh"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target Zentrice zentrice_run >&2
if [ $# -eq 0 ]; then
  columns=(Bache1.z Bache1.h 'SourceC1.C[1].W')
  for exchanger in 1 2; do
    for side in Hmc Hmf; do
      for cell in 1 2 3 4 5; do columns+=("EchangeurAPlaques1D$exchanger.$side[$cell]"); done
    done
  done
  columns+=(Moteur2.w Moteur1.w Moteur3.w PompeCentrifugeDyn1.w PompeCentrifugeDyn2.w
            PompeCentrifugeDyn3.w)
  set -- --mode cs --start 0 --stop 1000 --step 1 --output "$PWD/zentrice_run.csv" "${columns[@]}"
fi
exec "$build/tools/zentrice_run" --unit "$build/Zentrice.so" "$@"
