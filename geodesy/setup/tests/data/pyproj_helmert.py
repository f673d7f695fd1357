#!/usr/bin/python3
"""Reads EPSG operation codes, one a line, and writes "<code> x y z rx ry rz s"
for each Helmert operation, as position vector in m, arc-seconds and ppm,
from the PROJ pipeline of the operation ("<code>" alone when it has none)."""
import re
import sys
import warnings

import pyproj

warnings.simplefilter("ignore")
for line in sys.stdin:
    code = line.strip()
    if not code:
        continue
    try:
        text = pyproj.crs.CoordinateOperation.from_epsg(int(code)).to_proj4()
    except Exception:
        text = ""
    step = re.search(r"\+proj=helmert([^+]*(?:\+(?!step)[^+]*)*)", text or "")
    if not step:
        # A null transformation comes out as no operation at all.
        print(code, *(["0.0"] * 7) if text == "+proj=noop" else [])
        continue
    values = dict(re.findall(r"\+(\w+)=([^\s+]+)", step.group(1)))
    numbers = [float(values.get(k, 0)) for k in ("x", "y", "z", "rx", "ry", "rz", "s")]
    if values.get("convention") == "coordinate_frame":
        numbers[3:6] = [-v for v in numbers[3:6]]
    print(code, *(repr(v) for v in numbers))
