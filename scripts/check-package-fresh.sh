#!/usr/bin/env bash
# The Debian package on a machine that has nothing else: a minimal Debian 12
# made with debootstrap, the package installed into it with apt-get (which
# brings what it depends on, and nothing of the sources or the build tree),
# then, inside it:
#   - the demo's eight exports of the demo survey by the installed programs,
#     compared with the build tree's (scripts/compare-demo-exports.sh);
#   - --help and --version of every installed program;
#   - tarnik-gui started on a display (Xvfb, installed for the check only),
#     alive after its start, its screen saved as <build>/fresh-tarnik-gui.xwd
#     (and .png where ImageMagick's convert is found);
#   - Ordune without its controller's link: the message it gives then.
# Needs root (debootstrap, chroot, mounts) and Debian's package mirror.
#   sudo scripts/check-package-fresh.sh <build folder of ./kve package> [<scratch folder>]
# The scratch folder (default <build>/fresh-machine) is made anew each run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?build folder of ./kve package}" && pwd)
SCRATCH=${2:-$BUILD/fresh-machine}
shopt -s nullglob
packages=("$BUILD"/kve_*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "check-package-fresh: no single kve_*.deb in $BUILD (run ./kve package)" >&2; exit 2; }
PACKAGE=${packages[0]}
[ "$(id -u)" -eq 0 ] || { echo "check-package-fresh: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-package-fresh: debootstrap is missing (scripts/setup.sh)" >&2; exit 2; }

FAILED=0
fail() { echo "FAIL: $*" >&2; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; }

MACHINE=$SCRATCH/root
# The machine gets device nodes of its own (debootstrap makes them), a
# tmpfs of its own for shared memory and a proc: no folder of this machine is
# bound into it, so removing it can reach nothing outside the scratch folder.
unmount() {
  for m in dev/shm proc; do mountpoint -q "$MACHINE/$m" && umount -l "$MACHINE/$m"; done
  return 0
}
remove_scratch() {
  unmount
  if grep -q " $SCRATCH/" /proc/mounts; then
    echo "check-package-fresh: $SCRATCH still holds mounts; not removing it" >&2
    exit 1
  fi
  rm -rf --one-file-system "$SCRATCH"
}
trap unmount EXIT
remove_scratch
mkdir -p "$SCRATCH"
echo "Making a minimal Debian 12 in $MACHINE…"
debootstrap --variant=minbase bookworm "$MACHINE" http://deb.debian.org/debian >"$SCRATCH/debootstrap.log" 2>&1 ||
  { tail -n 20 "$SCRATCH/debootstrap.log" >&2; echo "check-package-fresh: debootstrap failed" >&2; exit 1; }
cp /etc/resolv.conf "$MACHINE/etc/"
mount -t proc proc "$MACHINE/proc"
mkdir -p "$MACHINE/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$MACHINE/dev/shm"
inside() { chroot "$MACHINE" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

cp "$PACKAGE" "$MACHINE/root/"
echo "Installing $(basename "$PACKAGE")…"
inside bash -c "export DEBIAN_FRONTEND=noninteractive; apt-get update -q && apt-get install -y -q /root/$(basename "$PACKAGE")" \
  >"$SCRATCH/install.log" 2>&1 && pass "apt-get install of the package" ||
  { tail -n 20 "$SCRATCH/install.log" >&2; fail "apt-get install of the package"; exit 1; }

# The demo script is the only file of the sources the machine gets; it runs
# the installed programs on the installed sample layout.
mkdir -p "$MACHINE/root/check/scripts"
cp "$ROOT/scripts/run-sample-export.sh" "$MACHINE/root/check/scripts/"
inside bash -c "cd /tmp && KVE_DEMO_FOLDER=/root/demo bash /root/check/scripts/run-sample-export.sh --installed /usr" \
  >"$SCRATCH/installed-demo.log" 2>&1 || { cat "$SCRATCH/installed-demo.log" >&2; fail "the installed suite's demo"; }
KVE_DEMO_FOLDER=$SCRATCH/build-demo "$ROOT/scripts/run-sample-export.sh" "$BUILD" >"$SCRATCH/build-demo.log" 2>&1 ||
  { cat "$SCRATCH/build-demo.log" >&2; fail "the build tree's demo"; }
if differences=$("$ROOT/scripts/compare-demo-exports.sh" "$SCRATCH/build-demo" "$MACHINE/root/demo" /root/demo); then
  pass "the demo's eight exports"
else
  fail "the installed demo's exports: $differences"
fi

VERSION=$(dpkg-deb -f "$PACKAGE" Version)
for p in tarnik tarnik-gui tarnik-sample Ordune drvkelbrin drvvastel; do
  inside "/usr/bin/$p" --help >/dev/null 2>&1 || fail "$p --help"
  inside "/usr/bin/$p" --version 2>&1 | grep -q "$VERSION" || fail "$p --version does not give $VERSION"
done
pass "--help and --version of every program"

echo "Starting the GUI programs on a display…"
inside bash -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb xauth" >"$SCRATCH/xvfb.log" 2>&1 ||
  { tail -n 20 "$SCRATCH/xvfb.log" >&2; fail "installing Xvfb for the check"; exit 1; }
status=0
inside bash -c '
  mkdir -p /tmp/screen
  Xvfb :71 -screen 0 1280x800x24 -fbdir /tmp/screen >/tmp/xvfb.log 2>&1 & xvfb=$!
  sleep 2
  export DISPLAY=:71 KVE_CONFIG_HOME=/root/demo/config KVE_DATA_HOME=/root/demo/data KVE_COMMON_HOME=/root/demo/common
  cd /root/demo
  tarnik-gui >/tmp/tarnik-gui.log 2>&1 & gui=$!
  sleep 5
  alive=0; kill -0 $gui 2>/dev/null && alive=1
  cp /tmp/screen/Xvfb_screen0 /tmp/screen/tarnik-gui.xwd
  kill $gui 2>/dev/null; wait $gui 2>/dev/null
  Ordune >/tmp/ordune.log 2>&1; echo "Ordune ended with $?" >>/tmp/ordune.log
  kill $xvfb
  [ $alive -eq 1 ]' || status=$?
cp "$MACHINE/tmp/screen/tarnik-gui.xwd" "$BUILD/fresh-tarnik-gui.xwd" 2>/dev/null || true
if command -v convert >/dev/null && [ -f "$BUILD/fresh-tarnik-gui.xwd" ]; then
  convert "xwd:$BUILD/fresh-tarnik-gui.xwd" "$BUILD/fresh-tarnik-gui.png" && echo "screen: $BUILD/fresh-tarnik-gui.png"
fi
[ "$status" -eq 0 ] && pass "tarnik-gui runs on a display" ||
  { cat "$MACHINE/tmp/tarnik-gui.log" >&2; fail "tarnik-gui did not stay up on a display"; }
grep -q "Display can not run standalone." "$MACHINE/tmp/ordune.log" && pass "Ordune without its controller says so" ||
  { cat "$MACHINE/tmp/ordune.log" >&2; fail "Ordune without its controller"; }

[ "$FAILED" -eq 0 ] && echo "The package works on a fresh machine." || echo "$FAILED check(s) failed." >&2
exit $((FAILED > 0))
