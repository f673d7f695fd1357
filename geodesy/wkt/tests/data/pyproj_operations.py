#!/usr/bin/python3
"""Reads "<code> <source CRS> <target CRS> <latitude> <longitude> [<epoch>]"
lines (degrees from Greenwich) and writes "<code> <latitude> <longitude>" for each: the point
moved by PROJ's pipeline of the EPSG operation (forward; a negative code runs it in reverse, from the
target CRS to the source CRS), given and returned in degrees from Greenwich
whatever the units and prime meridians of the operation's ends.
"<code> nan nan" where PROJ does not run the operation."""
import math
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.enums import TransformDirection
from pyproj.crs import CoordinateOperation

warnings.simplefilter("ignore")

# The input comes grouped by system, so a few kept transformers serve as
# well as all of them: each holds PROJ objects, and thousands of them grew
# one process past 2 GB, which a machine running two test runs cannot spare.
KEPT = 64


def geographic_frame(crs):
    """(prime meridian in degrees, degrees per unit of the axes)."""
    meridian = crs.prime_meridian
    meridian_degrees = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
    unit = crs.axis_info[0].unit_conversion_factor / (math.pi / 180.0) if crs.axis_info else 1.0
    return meridian_degrees, unit


cache = {}


def operation(code, source, target):
    if code not in cache:
        if len(cache) >= KEPT:
            cache.clear()
        try:
            op = CoordinateOperation.from_epsg(code)
            cache[code] = (Transformer.from_pipeline(op.to_proj4()),
                           geographic_frame(CRS.from_epsg(source)), geographic_frame(CRS.from_epsg(target)))
        except Exception:
            cache[code] = None
    return cache[code]


for line in sys.stdin:
    fields = line.split()
    if len(fields) < 5:
        continue
    code, lat, lon = int(fields[0]), float(fields[3]), float(fields[4])
    found = operation(abs(code), int(fields[1]), int(fields[2]))
    out = (math.nan, math.nan)
    if found:
        transformer, (pm_in, unit_in), (pm_out, unit_out) = found
        direction = TransformDirection.FORWARD
        if code < 0:
            direction = TransformDirection.INVERSE
            (pm_in, unit_in), (pm_out, unit_out) = (pm_out, unit_out), (pm_in, unit_in)
        try:
            if len(fields) > 5:
                y, x, _, _ = transformer.transform(lat / unit_in, (lon - pm_in) / unit_in, 0.0,
                                                   float(fields[5]), direction=direction)
            else:
                y, x = transformer.transform(lat / unit_in, (lon - pm_in) / unit_in, direction=direction)
            if math.isfinite(x) and math.isfinite(y):
                out = (y * unit_out, x * unit_out + pm_out)
        except Exception:
            pass
    print(code, repr(out[0]), repr(out[1]))
