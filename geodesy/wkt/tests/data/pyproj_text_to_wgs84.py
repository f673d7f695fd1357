#!/usr/bin/python3
"""Reads "<id>\t<latitude>\t<longitude>\t<WKT>" lines and writes
"<id> <latitude> <longitude>": the point, given in degrees in the WKT's
geographic CRS, moved to WGS 84 by PROJ reading that same text (a TOWGS84 in
it is PROJ's Helmert to WGS 84). "<id> nan nan" where PROJ cannot."""
import math
import sys
import warnings

from pyproj import CRS, Transformer

warnings.simplefilter("ignore")

# The input comes grouped by system, so a few kept transformers serve as
# well as all of them: each holds PROJ objects, and thousands of them grew
# one process past 2 GB, which a machine running two test runs cannot spare.
KEPT = 64

cache = {}
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 4:
        continue
    ident, lat, lon, text = fields[0], float(fields[1]), float(fields[2]), fields[3]
    out = (math.nan, math.nan)
    try:
        if text not in cache:
            if len(cache) >= KEPT:
                cache.clear()
            cache[text] = Transformer.from_crs(CRS.from_wkt(text), CRS.from_epsg(4326), always_xy=True)
        x, y = cache[text].transform(lon, lat)
        if math.isfinite(x) and math.isfinite(y):
            out = (y, x)
    except Exception:
        pass
    print(ident, repr(out[0]), repr(out[1]))
