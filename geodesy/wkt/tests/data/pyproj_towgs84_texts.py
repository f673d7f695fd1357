#!/usr/bin/python3
"""Reads "<id>\t<PROJ string>\t<longitude>\t<latitude>" lines and writes
"<id> <latitude> <longitude>\t<WKT>": the text pyproj writes (GDAL's WKT 1)
of the "+towgs84" system, and the point moved to WGS 84 by PROJ reading that
text. "<id> nan nan\t<WKT or nothing>" where PROJ cannot."""
import math
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.enums import WktVersion

warnings.simplefilter("ignore")

wgs84 = CRS.from_epsg(4326)
last = [None, None, None]
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 4:
        continue
    ident, definition, lon, lat = fields[0], fields[1], float(fields[2]), float(fields[3])
    if last[0] != definition:
        last[0] = definition
        try:
            text = CRS.from_proj4(definition).to_wkt(WktVersion.WKT1_GDAL)
            last[1] = text
            last[2] = Transformer.from_crs(CRS.from_wkt(text), wgs84, always_xy=True)
        except Exception:
            last[1], last[2] = "", None
    out = (math.nan, math.nan)
    if last[2] is not None:
        try:
            x, y = last[2].transform(lon, lat)
            if math.isfinite(x) and math.isfinite(y):
                out = (y, x)
        except Exception:
            pass
    print("%s %r %r\t%s" % (ident, out[0], out[1], last[1] or ""))
    sys.stdout.flush()
