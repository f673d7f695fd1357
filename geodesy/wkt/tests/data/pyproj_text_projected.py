#!/usr/bin/python3
"""Reads "<id>\t<longitude>\t<latitude>\t<WKT or EPSG:code>" lines, the position in
degrees from Greenwich, and writes "<id> <x> <y>": PROJ reading that text
projects the position from the text's own geographic CRS, in the CRS's units
and axis directions, easting-like first (southing-westing axes as PROJ
leaves them, westing first, as pyproj_projected.py writes them).
"<id> nan nan" where PROJ cannot read or project the text."""
import math
import sys
import warnings

from pyproj import CRS, Transformer

warnings.simplefilter("ignore")

# Only the last text's transformer is kept: a text's positions come one after
# another, and a transformer of every text of a shard took about 2 GB, which
# beside the other shards and a second test run ran the machine out of memory.
last = [None, None]


def projector(text):
    if last[0] != text:
        last[0] = text
        try:
            crs = CRS.from_user_input(text)
            base = crs.geodetic_crs
            meridian = base.prime_meridian
            pm = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
            unit = base.axis_info[0].unit_conversion_factor / (math.pi / 180.0)
            directions = [axis.direction.lower() for axis in crs.axis_info]
            last[1] = (Transformer.from_crs(base, crs, always_xy=True), pm, unit,
                       directions[:2] == ["south", "west"])
        except Exception:
            last[1] = None
    return last[1]


for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 4:
        continue
    out = (math.nan, math.nan)
    found = projector(fields[3])
    if found:
        forward, pm, unit, swapped = found
        try:
            x, y = forward.transform((float(fields[1]) - pm) / unit, float(fields[2]) / unit)
            if swapped:
                x, y = y, x
            if math.isfinite(x) and math.isfinite(y):
                out = (x, y)
        except Exception:
            pass
    print(fields[0], repr(out[0]), repr(out[1]))
