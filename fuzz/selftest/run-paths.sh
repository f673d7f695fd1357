#!/usr/bin/env bash
# run.sh hands every folder and file to the fuzzer by an absolute path: a
# target that changes its directory (legacy_datum) still finds its seeds.
# A stand-in fuzzer moves to / and checks what it was given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../run.sh"
BUILD=$(mktemp -d)
trap 'rm -rf "$BUILD"' EXIT
target=legacy_datum
mkdir -p "$BUILD/fuzz"
cat >"$BUILD/fuzz/fuzz_$target" <<'STUB'
#!/usr/bin/env bash
cd /
for arg in "$@"; do
  case "$arg" in
    -dict=*) [ -f "${arg#-dict=}" ] || echo "no dictionary: $arg" ;;
    -artifact_prefix=*) [ -d "${arg#-artifact_prefix=}" ] || echo "no findings folder: $arg" ;;
    -*) ;;
    *) [ -d "$arg" ] || echo "no folder: $arg" ;;
  esac
done >"$(dirname "$0")/../complaints"
ls "${@: -1}" >"$(dirname "$0")/../seeds"
echo "stat::number_of_executed_units: 3"
STUB
chmod +x "$BUILD/fuzz/fuzz_$target"
LIMITS=(-timeout=10)
(cd "$here" && fuzz_one "$target" 0 >/dev/null)
if [ -s "$BUILD/complaints" ]; then
  cat "$BUILD/complaints" >&2
  exit 1
fi
[ -s "$BUILD/seeds" ] || { echo "the seed folder was not handed over" >&2; exit 1; }
echo "run.sh hands absolute paths"
