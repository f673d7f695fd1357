#!/usr/bin/python3
"""Reads EPSG codes, one a line, and writes "<code>\t<CRS name>" for each
(an empty name when PROJ does not know the code)."""
import sys
import warnings

import pyproj

warnings.simplefilter("ignore")
for line in sys.stdin:
    code = line.strip()
    if not code:
        continue
    try:
        name = pyproj.CRS.from_epsg(int(code)).name or ""
    except Exception:
        name = ""
    sys.stdout.write(f"{code}\t{name}\n")
