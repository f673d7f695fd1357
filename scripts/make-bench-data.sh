#!/usr/bin/env bash
# Generates the survey databases the benchmarks read: the sample survey of
# N hours (tarnik-sample --hours N) for each N given, each in a project
# folder <data folder>/survey-<N>h of its own, kept for later runs. Prints
# the databases' paths, one a line.
#   scripts/make-bench-data.sh <build folder> <data folder> <hours>...
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(cd "${1:?build folder}" && pwd)/programs/export
DATA=${2:?data folder}
shift 2
mkdir -p "$DATA"
DATA=$(cd "$DATA" && pwd)
for hours in "$@"; do
  case "$hours" in
    ''|*[!0-9]*|0) echo "make-bench-data: '$hours' is not a whole number of hours" >&2; exit 2 ;;
  esac
  project=$DATA/survey-${hours}h
  db=$project/Database/Sample.db
  if [ ! -f "$db" ]; then
    rm -rf "$project"
    # Settings and named objects of the generator's own, in the data folder.
    KVE_CONFIG_HOME=$DATA/config KVE_DATA_HOME=$DATA/data KVE_COMMON_HOME=$DATA/common \
      KVE_IPC_NAMESPACE=${KVE_IPC_NAMESPACE:+$KVE_IPC_NAMESPACE.}bench$$ \
      "$BIN/tarnik-sample" --hours "$hours" layout/samples/SampleExport.xml "$project" >/dev/null
  fi
  echo "$db"
done
