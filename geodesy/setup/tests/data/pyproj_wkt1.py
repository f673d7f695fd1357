#!/usr/bin/python3
"""Reads EPSG codes, one a line, and writes "<code>\t<WKT1_GDAL of the CRS>"
for each (an empty text when PROJ cannot write it as WKT1)."""
import sys
import warnings

import pyproj

warnings.simplefilter("ignore")
for line in sys.stdin:
    code = line.strip()
    if not code:
        continue
    try:
        text = pyproj.CRS.from_epsg(int(code)).to_wkt("WKT1_GDAL") or ""
    except Exception:
        text = ""
    sys.stdout.write(f"{code}\t{text}\n")
