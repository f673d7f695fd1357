#!/usr/bin/python3
"""Reads "<source CRS> <target CRS> <latitude> <longitude>" lines (degrees
from Greenwich on the source's geographic system) and writes, for each,
"<x> <y> <x'> <y'> <f> <kind>": the point as the library takes it on the
source (longitude from the system's prime meridian and latitude in its
angle unit, or easting and northing), PROJ's answer by pair on the
target (its longitude and latitude in its units, or its easting and
northing), the degrees per angle unit there (metres per unit on a
projected target), "real" or "ballpark" for the operation PROJ used
at that point, and "held" or "beyond": whether that operation's area of use
holds the point (beyond it PROJ falls back on the first operation of its
list that needs no grid, another region's). "<x> <y> nan nan <f> none -" where PROJ gives no answer there, and
"nan nan nan nan <f> none -" where PROJ does not build the source's method.
PROJ sees the grids the library sees (same_grids.py; none with
"--without-grids"). An error of PROJ's other than that stops the script: the test fails."""
import math
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.exceptions import ProjError

from same_grids import use_same_grids

warnings.simplefilter("ignore")

# Transformers hold PROJ objects: a few kept serve input grouped by pair.
KEPT = 64
crs_cache = {}
transformers = {}
to_source = {}


def kept(cache, key, make):
    if key not in cache:
        if len(cache) >= KEPT:
            cache.clear()
        cache[key] = make()
    return cache[key]


def crs_of(code):
    return kept(crs_cache, code, lambda: CRS.from_epsg(int(code)))


def geographic_frame(crs):
    """(prime meridian in degrees, degrees per angle unit)."""
    meridian = crs.prime_meridian
    pm = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
    unit = crs.axis_info[0].unit_conversion_factor / (math.pi / 180.0) if crs.axis_info else 1.0
    return pm, unit


def target_unit(code):
    """Degrees per angle unit of a geographic target, metres per unit of a
    projected one."""
    crs = crs_of(code)
    if crs.is_projected:
        return crs.axis_info[0].unit_conversion_factor
    return geographic_frame(crs)[1]


def source_point(code, lat, lon):
    """(x, y as PROJ takes them with always_xy, x, y as the library does:
    easting first whatever the axis order)."""
    crs = crs_of(code)
    base = crs if crs.is_geographic else crs.geodetic_crs
    pm, unit = geographic_frame(base)
    x, y = (lon - pm) / unit, lat / unit
    if crs.is_geographic:
        return (x, y), (x, y)
    try:
        t = kept(to_source, code, lambda: Transformer.from_crs(base, crs, always_xy=True))
    except ProjError:
        return None, (math.nan, math.nan)  # a method PROJ does not build
    e, n = t.transform(x, y, errcheck=True)
    return (e, n), (e, n)


def used_operation(t):
    """The operation the transformer took last, and "ballpark" or "real"."""
    try:
        used = t.get_last_used_operation()
    except ProjError:
        used = t  # a transformer of one operation keeps no last one
    return used, "ballpark" if is_ballpark(used) else "real"


def is_ballpark(used):
    """PROJ's ballpark offset, or its change of prime meridian alone between
    two datums it has no operation for ("Transformation from Monte Mario
    (Rome) to ED50", of the whole world): no datum shift either way."""
    text = used.description.lower()
    if "ballpark" in text:
        return True
    area = used.area_of_use
    world = area is None or (area.west <= -180 and area.east >= 180 and area.south <= -90 and area.north >= 90)
    return world and "transformation from " in text


def holds(area, lat, lon):
    """Whether the area of use (None: the whole world) holds the point."""
    if area is None:
        return True
    if not area.south <= lat <= area.north:
        return False
    if area.west <= area.east:
        return area.west <= lon <= area.east
    return lon >= area.west or lon <= area.east  # across the antimeridian


def main():
    use_same_grids(with_grids="--without-grids" not in sys.argv[1:])
    for line in sys.stdin:
        fields = line.split()
        if not fields:
            continue
        source, target = int(fields[0]), int(fields[1])
        lat, lon = float(fields[2]), float(fields[3])
        proj_in, (x, y) = source_point(source, lat, lon)
        unit = target_unit(target)
        if proj_in is None:
            print("nan nan nan nan %r none -" % unit)
            continue
        t = kept(transformers, (source, target),
                 lambda: Transformer.from_crs(crs_of(source), crs_of(target), always_xy=True))
        a, b = t.transform(*proj_in)
        if not (math.isfinite(a) and math.isfinite(b)):
            print("%.10f %.10f nan nan %r none -" % (x, y, unit))
            continue
        used, kind = used_operation(t)
        print("%.10f %.10f %.12f %.12f %r %s %s" % (x, y, a, b, unit, kind,
                                                  "held" if holds(used.area_of_use, lat, lon) else "beyond"))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
