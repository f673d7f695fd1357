#!/usr/bin/python3
"""Reads "<code> <source CRS> <target CRS> <latitude> <longitude>" lines
naming a Helmert operation of the EPSG dataset between two geocentric
systems (time-specific methods included) and writes "<code> <latitude>
<longitude> <height>": the point, at height 0 on the source system's
ellipsoid, moved by PROJ's Helmert of the operation's parameters without
rates (fixed at the operation's reference epoch) and given on the target
system's ellipsoid; in reverse (from the target system) for a negative
code. "<code> nan" where the operation's parameters cannot be read."""
import math
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.crs import CoordinateOperation
from pyproj.enums import TransformDirection

warnings.simplefilter("ignore")

# The input comes grouped by system, so a few kept transformers serve as
# well as all of them: each holds PROJ objects, and thousands of them grew
# one process past 2 GB, which a machine running two test runs cannot spare.
KEPT = 64

NAMES = {8605: "x", 8606: "y", 8607: "z", 8608: "rx", 8609: "ry", 8610: "rz", 8611: "s",
         8617: "px", 8618: "py", 8667: "pz"}
ARCSECOND = math.pi / 180.0 / 3600.0
cache = {}


def ellipsoid(code):
    e = CRS.from_epsg(code).ellipsoid
    return "+a=%r +rf=%r" % (e.semi_major_metre, e.inverse_flattening) if e.inverse_flattening else \
        "+a=%r +b=%r" % (e.semi_major_metre, e.semi_minor_metre)


def helmert(code, source, target):
    if code not in cache:
        if len(cache) >= KEPT:
            cache.clear()
        try:
            op = CoordinateOperation.from_epsg(code)
            values = {}
            for p in op.params:
                if int(p.code) not in NAMES:
                    continue
                factor = p.unit_conversion_factor
                if p.unit_category == "angular":
                    factor /= ARCSECOND
                elif p.unit_category == "scale":
                    factor /= 1e-6
                values[NAMES[int(p.code)]] = p.value * factor
            frame = "coordinate_frame" if "Coordinate Frame" in op.method_name else "position_vector"
            name = "molobadekas" if "px" in values else "helmert"
            step = "+proj=%s %s +convention=%s" % (
                name, " ".join("+%s=%r" % item for item in values.items()), frame)
            cache[code] = Transformer.from_pipeline(
                "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart %s "
                "+step %s +step +inv +proj=cart %s +step +proj=unitconvert +xy_in=rad +xy_out=deg"
                % (ellipsoid(source), step, ellipsoid(target)))
        except Exception:
            cache[code] = None
    return cache[code]


for line in sys.stdin:
    fields = line.split()
    if len(fields) < 3:
        continue
    code = int(fields[0])
    transformer = helmert(abs(code), int(fields[1]), int(fields[2]))
    if transformer is None:
        print(code, "nan")
        continue
    direction = TransformDirection.INVERSE if code < 0 else TransformDirection.FORWARD
    lon, lat, h = transformer.transform(float(fields[4]), float(fields[3]), 0.0, direction=direction)
    print(code, repr(lat), repr(lon), repr(h))
