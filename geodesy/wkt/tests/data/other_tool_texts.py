#!/usr/bin/python3
"""Reads EPSG codes, one a line, and writes each CRS's text as other tools
write it: "<code>\t<GDAL|PROJ|ESRI>\t<text>", GDAL's WKT 1 (with its AXIS
clauses), PROJ's WKT 1 (none) and Esri's. A writer that cannot write the
CRS in that form (GDAL falls back to WKT 2 there) writes no line for it."""
import sys
import warnings

from osgeo import osr
from pyproj import CRS
from pyproj.enums import WktVersion

warnings.simplefilter("ignore")
osr.UseExceptions()

for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    code = int(line)
    texts = []
    try:
        gdal = osr.SpatialReference()
        gdal.ImportFromEPSG(code)
        texts.append(("GDAL", gdal.ExportToWkt(["FORMAT=WKT1_GDAL"])))
    except Exception:
        pass
    try:
        crs = CRS.from_epsg(code)
        for name, version in (("PROJ", WktVersion.WKT1_GDAL), ("ESRI", WktVersion.WKT1_ESRI)):
            try:
                texts.append((name, crs.to_wkt(version)))
            except Exception:
                pass
    except Exception:
        pass
    for name, text in texts:
        if text and "\n" not in text:
            print("%d\t%s\t%s" % (code, name, text))
    sys.stdout.flush()
