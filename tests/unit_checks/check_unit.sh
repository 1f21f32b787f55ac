#!/usr/bin/env bash
# Checks a built unit: it exports exactly the 44 FMI 2.0 functions listed in the export map,
# and (unless built with sanitizers) needs nothing at run time but libc and libm.
set -euo pipefail
unit=$1 map=$2 sanitized=$3
expected=$(grep -o 'fmi2[A-Za-z]*' "$map" | sort -u)
actual=$(nm -D --defined-only "$unit" | awk '{print $3}' | sort -u)
if [ "$expected" != "$actual" ]; then
  echo "exported symbols differ from the 44 FMI functions:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
count=$(echo "$actual" | wc -l)
[ "$count" -eq 44 ] || { echo "expected 44 exports, found $count"; exit 1; }
if [ "$sanitized" != "ON" ]; then
  extra=$(ldd "$unit" | awk '{print $1}' | grep -vE '^(linux-vdso\.so\.1|libm\.so\.6|libc\.so\.6|/lib64/ld-linux-x86-64\.so\.2)$' || true)
  if [ -n "$extra" ]; then
    echo "the unit needs libraries besides libc and libm:"
    echo "$extra"
    exit 1
  fi
fi
