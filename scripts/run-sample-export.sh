#!/usr/bin/env bash
# The demo: builds a sample project (one hour of a recorded survey) under
# <build>/demo with the project's own writers (the EGM96 geoid its chart
# datum names registered in the run's geodesy model registry), exports it
# with Tarnik through the bundled sample layout, a KML track, a layout of
# the recording's own facts, one of its multibeam and ADCP pings, one of
# the survey's main line, computation and sensors, and OGP P1/11 and P2/11
# layouts, and prints the output folder and files.
#   scripts/run-sample-export.sh <build folder> [--check] [--unit UNIT]
#   scripts/run-sample-export.sh --installed PREFIX [--check] [--unit UNIT]
# --installed runs the programs of the suite installed into PREFIX
# (PREFIX/bin) on the sample layout installed with them, in
# $KVE_DEMO_FOLDER (default ./kve-demo). The programs run in the demo
# folder, wherever the script is started from.
# --check also runs the independent checker (Debian's python3); --unit
# keeps the sample survey in another unit (tarnik-sample --unit), under
# <build>/demo-UNIT, and the check then also compares every numeric field
# of its outputs with those of the survey kept in metres (made first,
# under <build>/demo-UNIT-metres).
set -euo pipefail
CALLER=$PWD
cd "$(dirname "$0")/.."
if [ "${1:-}" = --installed ]; then
  PREFIX=$(cd "$CALLER" && cd "${2:?--installed needs a PREFIX}" && pwd)
  shift 2
  PROGRAMS=(--installed "$PREFIX")
  BIN=$PREFIX/bin
  SOURCE=$PREFIX/share/kve/samples/SampleExport.xml
  DEMO=${KVE_DEMO_FOLDER:-$CALLER/kve-demo}
else
  BUILD=$(cd "${1:?build folder}" && pwd)
  shift
  PROGRAMS=("$BUILD")
  BIN=$BUILD/programs/export
  SOURCE=$PWD/layout/samples/SampleExport.xml
  DEMO=${KVE_DEMO_FOLDER:-$BUILD/demo}
fi
CHECK=
UNIT=
while [ $# -gt 0 ]; do
  case $1 in
    --check) CHECK=--check ;;
    --unit) UNIT=${2:?--unit needs a unit}; shift ;;
    *) echo "run-sample-export.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
# KVE_DEMO_FOLDER: another folder for the run (the check's survey in
# metres beside one in another unit).
[ -n "${KVE_DEMO_FOLDER:-}" ] || DEMO=$DEMO${UNIT:+-$UNIT}
rm -rf "$DEMO"
mkdir -p "$DEMO"
# Settings and data of this run only, the shared folders too: the sample
# registers the geoid its chart datum names in the shared geoid folder.
export KVE_CONFIG_HOME=$DEMO/config KVE_DATA_HOME=$DEMO/data KVE_COMMON_HOME=$DEMO/common
# Named objects (the console's settings event) too: this run's own, removed
# at the end.
export KVE_IPC_NAMESPACE=${KVE_IPC_NAMESPACE:+$KVE_IPC_NAMESPACE.}demo$$
trap 'find /dev/shm -maxdepth 1 -name "kve.$(id -u).$KVE_IPC_NAMESPACE.*" -delete 2>/dev/null || true' EXIT
PROJECT=$DEMO/project
ROOT=$PWD
cd "$DEMO"
"$BIN/tarnik-sample" --register-geoid ${UNIT:+--unit "$UNIT"} "$SOURCE" "$PROJECT" >/dev/null
DB=$PROJECT/Database/Sample.db
run() { # <log name> <arguments...>
  local log=$1; shift
  local status=0
  "$BIN/tarnik" "$@" >"$DEMO/$log.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "tarnik $* ended with status $status:" >&2
    cat "$DEMO/$log.log" >&2
    exit 1
  fi
}
run ascii "$PROJECT/Layouts/SampleExport.xml" "$DB"
run kml "$PROJECT/Layouts/SampleTrack.xml" "$DB"
run session "$PROJECT/Layouts/SampleSession.xml" "$DB"
run beams "$PROJECT/Layouts/SampleBeams.xml" "$DB"
run survey "$PROJECT/Layouts/SampleSurvey.xml" "$DB"
if [ -f "$PROJECT/Layouts/Sample.p1.xml" ]; then
  run p111 P111 "$PROJECT/Layouts/Sample.p1.xml" "$DB"
  run p211 P211 "$PROJECT/Layouts/Sample.p2t.xml" "$DB"
  run p211e P211 "$PROJECT/Layouts/Sample.p2e.xml" "$DB"
fi
echo "Output folder: $PROJECT/Export"
for f in "$PROJECT"/Export/*; do
  echo "  $(basename "$f")  ($(stat -c %s "$f") bytes)"
done
if [ "$CHECK" = "--check" ]; then
  AGAINST=()
  if [ -n "$UNIT" ] && [ "$UNIT" != metre ]; then
    KVE_DEMO_FOLDER=$DEMO-metres bash "$ROOT/scripts/run-sample-export.sh" "${PROGRAMS[@]}" --unit metre >/dev/null
    AGAINST=(--against "$DEMO-metres/project")
  fi
  /usr/bin/python3 "$ROOT/scripts/check-sample-export.py" "$PROJECT" "${AGAINST[@]}"
fi
