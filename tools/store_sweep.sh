#!/usr/bin/env bash
# Makes damaged stores of long games, reads each through every loader given, through SQLite asked
# for each rowid and through SQLite's own recovery, and prints per kind of damage what each gave.
#
#   tools/store_sweep.sh FOLDER SQLITE_SHELL LABEL=LOADER...
#
# SQLITE_SHELL is an SQLite shell that has `.recover`. Each LOADER is a tilegrove-store-sweep-load,
# built against the version of the game that LABEL names; the last is the one under test, and the
# stores where it gives less than another source are listed. FOLDER must be missing, empty or an
# earlier sweep's, whose stores are then made again. STORES (2000, at most 10000) and SEED (1)
# choose the stores, JOBS (the number of cores) how many are made and recovered at once, and SWEEP
# the tilegrove-store-sweep to use (build/release's by default, which
# `cmake --preset release -DTILEGROVE_TESTS=ON` builds). The loads run one at a time.
set -euo pipefail

usage() {
  echo "usage: $0 FOLDER SQLITE_SHELL LABEL=LOADER..." >&2
  exit 2
}
(($# >= 3)) || usage
folder=$1
shell=$2
shift 2
stores=${STORES:-2000}
seed=${SEED:-1}
jobs=${JOBS:-$(nproc)}
sweep=${SWEEP:-$(dirname "$0")/../build/release/tilegrove-store-sweep}
[[ $stores =~ ^[0-9]+$ && $stores -le 10000 && $seed =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]] ||
  usage
[[ -x $sweep ]] || { echo "$0: no $sweep; build it, or name it in SWEEP" >&2; exit 2; }
[[ -x $shell ]] || { echo "$0: $shell is not a program" >&2; exit 2; }

labels=()
loaders=()
for given in "$@"; do
  label=${given%%=*}
  loader=${given#*=}
  if [[ $given != *=* || ! $label =~ ^[A-Za-z0-9_-]+$ || $label == rowid || $label == recovery ]]; then
    echo "$0: $given is not LABEL=LOADER, with a label of letters, digits, - and _" >&2
    exit 2
  fi
  [[ -x $loader ]] || { echo "$0: $loader is not a program" >&2; exit 2; }
  for earlier in "${labels[@]}"; do
    [[ $earlier != "$label" ]] || { echo "$0: $label is given twice" >&2; exit 2; }
  done
  labels+=("$label")
  loaders+=("$loader")
done

mark=sweep.txt
if [[ -e $folder && ! -e $folder/$mark && -n $(ls -A "$folder") ]]; then
  echo "$0: $folder holds something other than an earlier sweep" >&2
  exit 2
fi
mkdir -p "$folder"
find "$folder" -mindepth 1 -maxdepth 1 -type d -name '[0-9][0-9][0-9][0-9]' -exec rm -rf {} +
echo "stores $stores seed $seed" >"$folder/$mark"

started=$SECONDS
step() { echo "[$((SECONDS - started)) s] $*" >&2; }

step "making $stores stores on $jobs jobs"
seq 0 $((stores - 1)) | xargs -n 4 -P "$jobs" "$sweep" make "$folder" "$seed"

# SQLite's recovery of a copy of the damaged files, with their log.
recover() {
  local shell=$1 sweep=$2 store=$3 scratch
  scratch=$(mktemp -d)
  cp --sparse=always "$store"/damaged/* "$scratch"/
  timeout 600 "$shell" "$scratch/preferences.db" .recover 2>/dev/null |
    timeout 600 "$shell" "$scratch/recovered.db" >/dev/null 2>&1 || true
  "$sweep" recovered "$store" "$scratch/recovered.db"
  rm -rf "$scratch"
}
export -f recover

list_stores() { find "$folder" -mindepth 1 -maxdepth 1 -type d -name '[0-9][0-9][0-9][0-9]' -print0; }

step "recovering each store with $shell"
list_stores | xargs -0 -I '{}' -P "$jobs" bash -c 'recover "$@"' _ "$shell" "$sweep" '{}'

# One load at a time, so that each one's time is its own.
for i in "${!labels[@]}"; do
  step "loading each store with ${labels[i]}: ${loaders[i]}"
  list_stores | xargs -0 -n 50 "${loaders[i]}" "${labels[i]}"
done

step "comparing"
"$sweep" compare "$folder" "${labels[@]}"
step "done"
