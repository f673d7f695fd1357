#!/usr/bin/python3
"""Reads "<code> <source CRS> <target CRS> <F|R> <latitude> <longitude> [<epoch>]" lines
(degrees from Greenwich on the geographic system of the side points enter
by) and writes, for each, "<code> <F|R> <x> <y> <z> <x'> <y'> <z'> <f>": the point
as the library takes it on the side it enters by, PROJ's answer for the
operation (forward, or its inverse) as the library gives it on the other
side, and the degrees per angle unit there. Geographic: longitude from the
system's prime meridian and latitude in its angle unit, height;
geocentric: as geographic 3D on its ellipsoid (the library's dataset text
of a geocentric system is its geographic 3D twin); projected: easting northing 0; vertical: longitude,
latitude, height; compound: its horizontal part and the height. Points of
time-dependent operations are taken at the epoch (2020.0 when not given).
"<code> <F|R> nan" where PROJ does not run the operation (a grid file it
lacks, a method it does not build)."""
import json
import math
import os
import re
import sqlite3
import sys
import warnings

import pyproj.datadir

from pyproj import CRS, Transformer
from pyproj.crs import CoordinateOperation
from pyproj.enums import TransformDirection

warnings.simplefilter("ignore")

# The input comes grouped by system, so a few kept transformers serve as
# well as all of them: each holds PROJ objects, and thousands of them grew
# one process past 2 GB, which a machine running two test runs cannot spare.
KEPT = 64

crs_cache = {}
operation_cache = {}
geodetic_cache = {}


def crs_of(code):
    if code not in crs_cache:
        if len(crs_cache) >= KEPT:
            crs_cache.clear()
        crs_cache[code] = CRS.from_epsg(code)
    return crs_cache[code]


def horizontal_of(crs):
    if crs.is_compound:
        return crs.sub_crs_list[0]
    return crs


def geographic_frame(crs):
    """(prime meridian in degrees, degrees per unit, latitude first)."""
    meridian = crs.prime_meridian
    meridian_degrees = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
    unit = crs.axis_info[0].unit_conversion_factor / (math.pi / 180.0) if crs.axis_info else 1.0
    latitude_first = not crs.axis_info or crs.axis_info[0].direction.lower() == "north"
    return meridian_degrees, unit, latitude_first


def to_geodetic(crs):
    """A transformer from the CRS's geographic system (lat, lon degrees) to it."""
    key = crs.srs
    if key not in geodetic_cache:
        if len(geodetic_cache) >= KEPT:
            geodetic_cache.clear()
        geodetic_cache[key] = Transformer.from_crs(crs.geodetic_crs, crs)
    return geodetic_cache[key]


def geocentric(ellipsoid, lat, lon):
    a = ellipsoid.semi_major_metre
    f = 1.0 / ellipsoid.inverse_flattening if ellipsoid.inverse_flattening else 0.0
    e2 = f * (2.0 - f)
    phi, lam = math.radians(lat), math.radians(lon)
    n = a / math.sqrt(1.0 - e2 * math.sin(phi) ** 2)
    return (n * math.cos(phi) * math.cos(lam), n * math.cos(phi) * math.sin(lam),
            n * (1.0 - e2) * math.sin(phi))


def geodetic(ellipsoid, x, y, z):
    """(longitude, latitude, height) of geocentric coordinates."""
    a = ellipsoid.semi_major_metre
    f = 1.0 / ellipsoid.inverse_flattening if ellipsoid.inverse_flattening else 0.0
    e2 = f * (2.0 - f)
    p = math.hypot(x, y)
    phi = math.atan2(z, p * (1.0 - e2))
    for _ in range(10):
        n = a / math.sqrt(1.0 - e2 * math.sin(phi) ** 2)
        h = p / math.cos(phi) - n
        phi = math.atan2(z, p * (1.0 - e2 * n / (n + h)))
    n = a / math.sqrt(1.0 - e2 * math.sin(phi) ** 2)
    h = p / math.cos(phi) - n
    return (math.degrees(math.atan2(y, x)), math.degrees(phi), h)


def degrees_per_unit(code):
    """Degrees per unit of the library's longitude and latitude on the side; 0 when projected or vertical."""
    horizontal = horizontal_of(crs_of(code))
    if horizontal.is_geographic:
        return geographic_frame(horizontal)[1]
    return 1.0 if horizontal.is_geocentric else 0.0


def native_in(code, lat, lon):
    """(native coordinates for PROJ's pipeline, the library's coordinates)."""
    crs = crs_of(code)
    if crs.is_vertical and not crs.is_compound:
        return (lat, lon, 0.0), (lon, lat, 0.0)
    horizontal = horizontal_of(crs)
    height = 0.0
    if horizontal.is_geographic:
        pm, unit, latitude_first = geographic_frame(horizontal)
        a, b = lat / unit, (lon - pm) / unit
        native = (a, b) if latitude_first else (b, a)
        return native + (height,), (b, a, height)
    if horizontal.is_geocentric:
        return geocentric(horizontal.ellipsoid, lat, lon), (lon, lat, height)
    # projected
    e, n = to_geodetic(horizontal).transform(lat, lon)
    easting_first = horizontal.axis_info[0].direction.lower() in ("east", "west")
    ours = (e, n) if easting_first else (n, e)
    return (e, n, height), ours + (height,)


def library_out(code, values):
    crs = crs_of(code)
    x, y, z = values
    if crs.is_vertical and not crs.is_compound:
        return (math.nan, math.nan, z)
    horizontal = horizontal_of(crs)
    if horizontal.is_geographic:
        pm, unit, latitude_first = geographic_frame(horizontal)
        lat, lon = (x, y) if latitude_first else (y, x)
        return (lon, lat, z)
    if horizontal.is_geocentric:
        return geodetic(horizontal.ellipsoid, x, y, z)
    easting_first = horizontal.axis_info[0].direction.lower() in ("east", "west")
    return ((x, y) if easting_first else (y, x)) + (z,)


grid_files = None


def installed_grid(name):
    """The installed file of a grid PROJ names by its CDN name, found like the
    library finds it: by the old name proj.db gives, in any case."""
    global grid_files
    folder = pyproj.datadir.get_data_dir()
    if grid_files is None:
        grid_files = {f.lower(): os.path.join(folder, f) for f in os.listdir(folder)}
        with sqlite3.connect(os.path.join(folder, "proj.db")) as db:
            for proj_name, old_name in db.execute(
                    "SELECT proj_grid_name, old_proj_grid_name FROM grid_alternatives"):
                if old_name and old_name.lower() in grid_files:
                    grid_files.setdefault(proj_name.lower(), grid_files[old_name.lower()])
    return grid_files.get(name.lower())


def time_specific_helmert(op):
    """PROJ 9.1 exports no pipeline for the time-specific Helmert methods
    (1065, 1066) between geocentric systems: the Helmert of their parameters,
    fixed at the reference epoch."""
    j = json.loads(op.to_json())
    if j["method"].get("id", {}).get("code") not in (1065, 1066):
        return None
    for end in ("source_crs", "target_crs"):
        if j[end].get("coordinate_system", {}).get("subtype") != "Cartesian":
            return None
    names = {"X-axis translation": "x", "Y-axis translation": "y", "Z-axis translation": "z",
             "X-axis rotation": "rx", "Y-axis rotation": "ry", "Z-axis rotation": "rz",
             "Scale difference": "s"}
    steps = []
    for parameter in j["parameters"]:
        key = names.get(parameter["name"])
        if key is None:
            continue
        unit = parameter.get("unit", "metre")
        factor = 1.0 if isinstance(unit, str) else unit.get("conversion_factor", 1.0)
        value = parameter["value"] * factor
        if key.startswith("r"):
            value /= math.radians(1.0 / 3600.0)  # arc-seconds
        elif key == "s":
            value *= 1e6  # parts per million
        steps.append("+%s=%r" % (key, value))
    convention = "position_vector" if j["method"]["id"]["code"] == 1065 else "coordinate_frame"
    return "+proj=helmert " + " ".join(steps) + " +convention=" + convention


def pipeline(code):
    if code not in operation_cache:
        if len(operation_cache) >= KEPT:
            operation_cache.clear()
        operation_cache[code] = None
        try:
            op = CoordinateOperation.from_epsg(code)
            text = op.to_proj4() or time_specific_helmert(op)
            try:
                operation_cache[code] = Transformer.from_pipeline(text)
            except Exception:
                def local(match):
                    files = [installed_grid(g) for g in match.group(1).split(",")]
                    return "+grids=" + ",".join(files) if all(files) else match.group(0)
                operation_cache[code] = Transformer.from_pipeline(re.sub(r"\+grids=(\S+)", local, text))
        except Exception:
            pass
    return operation_cache[code]


for line in sys.stdin:
    fields = line.split()
    if len(fields) < 6:
        continue
    code, source, target, direction = int(fields[0]), int(fields[1]), int(fields[2]), fields[3]
    lat, lon = float(fields[4]), float(fields[5])
    epoch = float(fields[6]) if len(fields) > 6 else 2020.0
    answer = None
    try:
        transformer = pipeline(code)
        entry, exit_ = (source, target) if direction == "F" else (target, source)
        if transformer is not None:
            native, ours = native_in(entry, lat, lon)
            out = transformer.transform(*native, epoch, direction=TransformDirection.FORWARD
                                        if direction == "F" else TransformDirection.INVERSE)[:3]
            if all(math.isfinite(v) for v in out):
                answer = ours + library_out(exit_, out) + (degrees_per_unit(exit_),)
    except Exception:
        answer = None
    if answer is None:
        print(code, direction, "nan")
    else:
        print(code, direction, " ".join(repr(v) for v in answer))
