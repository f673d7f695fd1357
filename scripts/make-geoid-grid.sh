#!/usr/bin/env bash
# Makes the large geoid grid of the geoid look-up benchmark: EGM96 (PROJ's
# egm96_15.gtx) resampled bilinearly to 2.5' as a GTX file of 8640 x 4321
# nodes (149 MB), too large for the grid shifts' tile cache.
#   scripts/make-geoid-grid.sh OUTPUT.gtx
# An existing output of the right size is kept.
set -euo pipefail
out=${1:?output file}
source=/usr/share/proj/egm96_15.gtx
size=$((40 + 8640 * 4321 * 4))
if [ -f "$out" ] && [ "$(stat -c %s "$out")" -eq "$size" ]; then
  exit 0
fi
mkdir -p "$(dirname "$out")"
# Made aside and renamed into place, so a cut-short run leaves no grid of
# the right name; GDAL writes GTX only to a name ending in .gtx.
part="${out%.gtx}.part.gtx"
# Nodes at whole multiples of 2.5' from 180 W and 90 S: GDAL's extent is
# that of the cells around them.
gdalwarp -q --config GDAL_PAM_ENABLED NO -overwrite -r bilinear -srcnodata None -dstnodata None -of GTX \
  -te -180.020833333333333 -90.020833333333333 179.979166666666667 90.020833333333333 \
  -ts 8640 4321 "$source" "$part"
[ "$(stat -c %s "$part")" -eq "$size" ] || { echo "$part: unexpected size" >&2; exit 1; }
mv "$part" "$out"
