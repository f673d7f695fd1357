#!/usr/bin/python3
"""Reads EPSG codes, one a line, and writes "<code>\t<seven values>" with the
TOWGS84 PROJ gives the system (the one transformation to WGS 84 it takes as
the obvious one for the whole area of the system, as in its PROJ string),
"<code>\t" where it gives none and "<code>\terror" where it cannot make the
system. GDAL asks PROJ for exactly that bound system when told to add a
TOWGS84 on reading a code; pyproj's own exports leave it out."""
import re
import sys
import warnings

from osgeo import gdal, osr

warnings.simplefilter("ignore")
osr.UseExceptions()
gdal.SetConfigOption("OSR_ADD_TOWGS84_ON_IMPORT_FROM_EPSG", "YES")

in_wkt = re.compile(r"TOWGS84\[([^\]]*)\]")
in_proj_string = re.compile(r"\+towgs84=(\S+)")


def towgs84_of(crs):
    """GDAL's WKT 1 carries the bound system's TOWGS84 as it stands; the
    PROJ string serves the methods WKT 1 cannot write."""
    try:
        found = in_wkt.search(crs.ExportToWkt(["FORMAT=WKT1_GDAL"]))
    except Exception:
        found = in_proj_string.search(crs.ExportToProj4())
    values = found.group(1).split(",") if found else []
    return values + ["0"] * (7 - len(values)) if values else []


for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    code = int(line)
    try:
        crs = osr.SpatialReference()
        crs.ImportFromEPSG(code)
        values = towgs84_of(crs)
        print("%d\t%s" % (code, ",".join(repr(float(v)) for v in values)))
    except Exception:
        print("%d\terror" % code)
    sys.stdout.flush()
