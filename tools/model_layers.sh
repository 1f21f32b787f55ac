#!/usr/bin/env bash
# The layering of the model's folders: a file includes only files of its own folder and of the
# folders below it. The floors, from the bottom (folders of one floor include not each other):
#   kit, data, plant, initial and simulation, jacobians.
#   usage: model_layers.sh [MODEL_DIR]   (default: the model/ beside this script's folder)
set -euo pipefail
usage() { echo "usage: model_layers.sh [MODEL_DIR]"; }
if [ $# -gt 1 ]; then
  echo "model_layers.sh: $2: one folder at most" >&2
  usage >&2
  exit 2
elif [[ ${1-} == -* ]]; then
  echo "model_layers.sh: $1: no such option" >&2
  usage >&2
  exit 2
fi
model=${1:-$(cd "$(dirname "$0")/.." && pwd)/model}
declare -A floor=([kit]=0 [data]=1 [plant]=2 [initial]=3 [simulation]=3 [jacobians]=4)
status=0
files=0
while IFS= read -r -d '' file; do
  rel=${file#"$model"/}
  folder=${rel%%/*}
  if [[ $rel != */* || -z ${floor[$folder]+set} ]]; then
    echo "$file: not in a folder of the model's layers"
    status=1
    continue
  fi
  files=$((files + 1))
  while IFS=: read -r line target; do
    to=${target%%/*}
    if [[ $target != */* || -z ${floor[$to]+set} ]]; then
      echo "$file:$line: includes model/$target, which is in no folder of the layers"
      status=1
    elif [[ $to != "$folder" ]] && ((floor[$to] >= floor[$folder])); then
      echo "$file:$line: model/$folder/ includes model/$target"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"model/' "$file" |
           sed -E 's|^([0-9]+):[^"]*"model/([^"]*)".*|\1:\2|')
done < <(find "$model" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
if ((files == 0)); then
  echo "$model: no model files"
  exit 1
fi
exit $status
