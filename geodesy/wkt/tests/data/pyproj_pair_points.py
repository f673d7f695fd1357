#!/usr/bin/python3
"""Reads "<id>\t<source>\t<target>\t<x>\t<y>\t<z>" lines (the systems as
"EPSG:code" or a text, geographic positions longitude first in degrees) and
writes "<id> <x> <y> <z>": PROJ's answer by pair,
Transformer.from_crs(source, target, always_xy=True). "<id> nan nan nan"
where PROJ has none."""
import math
import sys
import warnings

from pyproj import CRS, Transformer

warnings.simplefilter("ignore")

cache = {}
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 6:
        continue
    ident, source, target = fields[0], fields[1], fields[2]
    out = (math.nan, math.nan, math.nan)
    try:
        key = (source, target)
        if key not in cache:
            if len(cache) >= 64:
                cache.clear()
            cache[key] = Transformer.from_crs(CRS.from_user_input(source), CRS.from_user_input(target),
                                              always_xy=True)
        x, y, z = cache[key].transform(float(fields[3]), float(fields[4]), float(fields[5]),
                                       errcheck=True)
        if all(math.isfinite(v) for v in (x, y, z)):
            out = (x, y, z)
    except Exception:
        pass
    print(ident, repr(out[0]), repr(out[1]), repr(out[2]))
    sys.stdout.flush()
