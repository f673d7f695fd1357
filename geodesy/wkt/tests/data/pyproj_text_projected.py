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

cache = {}


def projector(text):
    if text not in cache:
        try:
            crs = CRS.from_user_input(text)
            base = crs.geodetic_crs
            meridian = base.prime_meridian
            pm = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
            unit = base.axis_info[0].unit_conversion_factor / (math.pi / 180.0)
            directions = [axis.direction.lower() for axis in crs.axis_info]
            cache[text] = (Transformer.from_crs(base, crs, always_xy=True), pm, unit,
                           directions[:2] == ["south", "west"])
        except Exception:
            cache[text] = None
    return cache[text]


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
