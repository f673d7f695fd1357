#!/usr/bin/env bash
# The suite as a user installs it: the build tree installed with
# `cmake --install` into a scratch prefix, that prefix moved whole, and its
# programs run from another working directory, with nothing of the build
# tree or the sources on their paths or in their environment:
#   - nothing is installed outside the prefix, every program has its link in
#     bin/, every binary's run path is the program folder's own ($ORIGIN);
#   - the demo's eight exports of the demo survey are byte for byte the
#     build tree's (apart from the first line of the P1/11 and P2/11 files,
#     which names the creation time, and the database path of the session
#     file);
#   - each data file the programs read is found in the installed program
#     folder, and a run without it fails naming the file;
#   - --help and --version of every installed program.
#   scripts/test-installed.sh <build folder> <version, as the build's project has it>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
VERSION=${2:?the project version}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kve-installed.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() { echo "FAIL: $*" >&2; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; }

PROGRAMS=(tarnik tarnik-gui tarnik-sample Ordune drvkelbrin drvvastel)
DATA_FILES=(Setup/EPSGGeodeticDataset.db Prevanel.adf Rgb.txt libmosvane.so libkve_cad_gdal.so
  generic.template.export.xml generic.template.driver.xml generic.template.display.xml
  generic.template.logfile.xml)

# ---- the install, and the prefix moved whole
STAGED=$WORK/staged
cmake --install "$BUILD" --prefix "$STAGED" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
}
outside=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$WORK/install.log" | grep -v "^$STAGED/" || true)
[ -z "$outside" ] && pass "nothing installed outside the prefix" || fail "installed outside the prefix: $outside"
PREFIX=$WORK/moved/kve
mkdir -p "$WORK/moved"
mv "$STAGED" "$PREFIX"
FOLDER=$PREFIX/lib/kve

for p in "${PROGRAMS[@]}"; do
  [ -L "$PREFIX/bin/$p" ] && [ -x "$PREFIX/bin/$p" ] && [ "$(readlink -f "$PREFIX/bin/$p")" = "$FOLDER/$p" ] ||
    fail "bin/$p is no link to the program folder's $p"
done
for f in "${DATA_FILES[@]}"; do
  [ -f "$FOLDER/$f" ] || fail "the program folder lacks $f"
done
[ -f "$PREFIX/share/doc/kve/layout-guide.md" ] || fail "the layout guide is not installed"
[ -f "$PREFIX/share/kve/samples/SampleExport.xml" ] || fail "the sample layouts are not installed"
while IFS= read -r -d '' binary; do
  head -c 4 "$binary" | grep -q ELF || continue
  path=$(readelf -d "$binary" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  case "$path" in '' | '$ORIGIN') ;; *) fail "$(basename "$binary") has the run path $path" ;; esac
done < <(find "$FOLDER" -type f -print0)
pass "the installed tree's layout and run paths"

# The programs' environment: none of the build's or the user's, a scratch
# home, a working directory of its own.
ELSEWHERE=$WORK/elsewhere
mkdir -p "$ELSEWHERE" "$WORK/home"
# (A sanitizer build's options stay: they name no folder the programs use.)
SANITIZERS=()
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -z "${!v:-}" ] || SANITIZERS+=("$v=${!v}")
done
clean() { (cd "$ELSEWHERE" && env -i PATH=/usr/bin:/bin HOME="$WORK/home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  KVE_IPC_NAMESPACE="${KVE_IPC_NAMESPACE:+$KVE_IPC_NAMESPACE.}installed$$" "${SANITIZERS[@]}" "$@"); }

for p in "${PROGRAMS[@]}"; do
  # (ldd takes $ORIGIN from the path it is given: the program's own file)
  missing=$(clean ldd "$FOLDER/$p" | grep -e "not found" -e "$BUILD" || true)
  [ -z "$missing" ] || fail "$p loads from outside the prefix or finds nothing: $missing"
done

# ---- --help and --version of every program
for p in "${PROGRAMS[@]}"; do
  status=0
  clean "$PREFIX/bin/$p" --help >"$WORK/help.out" 2>"$WORK/help.err" || status=$?
  [ "$status" -eq 0 ] && grep -q "^Usage: " "$WORK/help.out" && grep -q -e "--version" "$WORK/help.out" ||
    fail "$p --help: status $status, $(head -c 300 "$WORK/help.out" "$WORK/help.err")"
  status=0
  clean "$PREFIX/bin/$p" --version >"$WORK/version.out" 2>"$WORK/version.err" || status=$?
  # The GNU form: the program, its product in brackets, the version last.
  first=$(head -n 1 "$WORK/version.out")
  [ "$status" -eq 0 ] && [ "${first% *}" != "$first" ] && [ "${first##* }" = "$VERSION" ] &&
    [[ "${first% *}" =~ ^$p\ \([A-Za-z]+\)$ ]] && grep -qx "File version $VERSION.0" "$WORK/version.out" ||
    fail "$p --version: status $status, \"$(cat "$WORK/version.out" "$WORK/version.err")\""
done
pass "--help and --version"

# ---- the demo from the build tree and from the moved prefix
KVE_DEMO_FOLDER=$WORK/build-demo "$ROOT/scripts/run-sample-export.sh" "$BUILD" >"$WORK/build-demo.log" 2>&1 ||
  { cat "$WORK/build-demo.log" >&2; fail "the build tree's demo"; }
demo_status=0
clean KVE_DEMO_FOLDER="$WORK/installed-demo" bash "$ROOT/scripts/run-sample-export.sh" --installed "$PREFIX" \
  >"$WORK/installed-demo.log" 2>&1 || demo_status=$?
[ "$demo_status" -eq 0 ] || { cat "$WORK/installed-demo.log" >&2; fail "the installed suite's demo"; }
if grep -rq "data file .* is missing" "$WORK/installed-demo"/*.log 2>/dev/null; then
  fail "the installed demo missed a data file: $(grep -rh "is missing" "$WORK/installed-demo"/*.log)"
fi
if differences=$("$ROOT/scripts/compare-demo-exports.sh" "$WORK/build-demo" "$WORK/installed-demo"); then
  pass "the demo's eight exports"
else
  fail "the installed demo's exports: $differences"
fi

# ---- each data file: found in the program folder, and missed without it
# The probe asks the suite's own look-ups from the program folder it is put in.
cp "$BUILD/lib/kve_installed_probe" "$FOLDER/"
probe() { clean "$FOLDER/kve_installed_probe" "$@"; }
expect_probe() { # <data file> <expected answer> <probe arguments...>
  local file=$1 expected=$2 answer status=0
  shift 2
  answer=$(probe "$@" 2>"$WORK/probe.err") || status=$?
  [ "$status" -eq 0 ] && [ "$answer" = "$expected" ] ||
    fail "$* with $file: status $status, \"$answer\" ($(cat "$WORK/probe.err"))"
  mv "$FOLDER/$file" "$WORK/aside"
  status=0
  answer=$(probe "$@" 2>"$WORK/probe.err") || status=$?
  mv "$WORK/aside" "$FOLDER/$file"
  [ "$status" -ne 0 ] || fail "$* without $file: \"$answer\""
}
expect_probe generic.template.export.xml Template template
expect_probe Rgb.txt magenta colours
grep -q "Rgb.txt is missing (looked in .*$FOLDER/Settings/, $FOLDER/)" "$WORK/probe.err" ||
  fail "a missing Rgb.txt is not reported with the places looked: $(cat "$WORK/probe.err")"
# (a definition a "[name]" line of the file)
expect_probe Prevanel.adf "$(grep -c '^\[' "$ROOT/cad/engine/Prevanel.adf")" attributes
# An oracle for the dataset's names: PROJ's own database.
expect_probe Setup/EPSGGeodeticDataset.db "$(sqlite3 /usr/share/proj/proj.db \
  "select name from projected_crs where auth_name='EPSG' and code='32631'")" crs 32631
# The exporter itself without the dataset: no output passes for a good one.
mv "$FOLDER/Setup/EPSGGeodeticDataset.db" "$WORK/aside"
status=0
clean KVE_CONFIG_HOME="$WORK/installed-demo/config" KVE_DATA_HOME="$WORK/installed-demo/data" \
  KVE_COMMON_HOME="$WORK/installed-demo/common" "$PREFIX/bin/tarnik" \
  "$WORK/installed-demo/project/Layouts/SampleExport.xml" "$WORK/installed-demo/project/Database/Sample.db" \
  >"$WORK/no-dataset.out" 2>"$WORK/no-dataset.err" || status=$?
mv "$WORK/aside" "$FOLDER/Setup/EPSGGeodeticDataset.db"
[ "$status" -eq 1 ] && grep -q "tarnik: the data file EPSGGeodeticDataset.db is missing (looked in .*$FOLDER/Setup/" \
  "$WORK/no-dataset.err" || fail "tarnik without its dataset: status $status, $(cat "$WORK/no-dataset.err")"
pass "the data files"

find /dev/shm -maxdepth 1 -name "kve.$(id -u).${KVE_IPC_NAMESPACE:+$KVE_IPC_NAMESPACE.}installed$$.*" -delete 2>/dev/null || true
if [ "$FAILED" -ne 0 ]; then
  echo "$FAILED failed" >&2
  exit 1
fi
echo "the installed suite: every check passed"
