#!/usr/bin/env bash
# Installs every Debian package the project, its tests and its oracles need.
# Idempotent: does nothing when all packages are present.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ ccache pkg-config
  # the Debian package (./kve package): its dependencies from the binaries
  dpkg-dev file
  # libraries
  libboost-all-dev libsqlite3-dev libjsoncpp-dev libexpat1-dev libgdal-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the peer the area boolean benchmark is measured against
  libgeos-dev
  # oracles used by tests
  python3 python3-crcmod python3-numpy python3-scipy python3-shapely python3-pyproj python3-ezdxf
  proj-bin proj-data libproj-dev geographiclib-tools libgeographiclib-dev gdal-bin libxml2-utils jq sqlite3
  units
  # the Qt user interface and its rendering and printing checks
  qt6-base-dev fonts-dejavu-core fonts-liberation2 poppler-utils python3-pil
  # the display's lock-key indicators (the X server's keyboard state)
  libx11-dev
  # the GUI flows (scripts/gui-test.sh): an X server, X input events, pictures,
  # the clipboard a paste takes
  xvfb xdotool imagemagick xclip
  # the locale flow (scripts/gui-test.sh tarnik-window-locale): localedef and the locales' sources
  locales
  # fuzzing (fuzz/run.sh): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # the package on a machine that has nothing else (scripts/check-package-fresh.sh)
  debootstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The geodesy library's EPSG dataset, built from PROJ's database; rebuilt
# when PROJ's database or the generator is newer than it.
root="$(cd "$(dirname "$0")/.." && pwd)"
dataset="$root/data/geodesy/EPSGGeodeticDataset.db"
generator="$root/scripts/make-epsg-dataset.py"
if [ ! -f "$dataset" ] || [ /usr/share/proj/proj.db -nt "$dataset" ] || [ "$generator" -nt "$dataset" ]; then
  mkdir -p "$(dirname "$dataset")"
  /usr/bin/python3 "$generator" "$dataset"
fi
