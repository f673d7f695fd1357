# Writes WKT1 texts of EPSG coordinate reference systems, one per line:
# "<code> <GDAL|ESRI> <text>", for a sample of every <step>-th code (sorted
# numerically) plus a few fixed ones; argument 1 is the step (1: all).
import sys
import warnings

import pyproj
from pyproj.enums import WktVersion

warnings.simplefilter("ignore")
step = int(sys.argv[1]) if len(sys.argv) > 1 else 1
codes = sorted(int(c) for c in pyproj.get_codes("EPSG", "CRS"))
chosen = set(codes[::step]) | {4326, 4979, 4978, 32631, 27700, 2056, 3857, 5714, 7405, 28992, 3035, 2193}
out = sys.stdout
for code in sorted(chosen):
    try:
        crs = pyproj.CRS.from_epsg(code)
    except Exception:
        continue
    for name, version in (("GDAL", WktVersion.WKT1_GDAL), ("ESRI", WktVersion.WKT1_ESRI)):
        try:
            text = crs.to_wkt(version)
        except Exception:
            text = None
        if text and "\n" not in text:
            out.write("%d %s %s\n" % (code, name, text))
