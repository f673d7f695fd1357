#!/usr/bin/python3
"""PROJ's answers for survey geodesy written as database records.

Reads JSON lines {"id": ..., "wkt": projected CRS WKT 1 (with TOWGS84
where the survey has a shift), "points": [[lon, lat], ...]} or, instead
of "wkt", {"geographic": pipeline, "grid": pipeline} (degrees in, the
geographic pipeline giving WGS 84 degrees). Points are on the survey
datum in degrees, longitudes from the datum's prime meridian; without
"points" five points of the area of use of EPSG "code" are taken. With
"code" and no "wkt" the WKT is PROJ's WKT 1 of that CRS with the TOWGS84 of
PROJ's first Helmert transformation to WGS 84 (none when it has none),
written back first as "<id> wkt <rotations 0 or 1> <text>". With
"heights" (ellipsoidal heights on the survey datum in metres, taken in
turn for the points) the shift to WGS 84 is given each point's height.
Writes per
point a line
"<id> <lon> <lat> <wgs84 lon> <wgs84 lat> <x> <y>", the WGS 84 values nan
where the WKT has no shift to WGS 84 (and is not on WGS 84), x and y in the CRS's unit, easting
first; "<id> error <text>" when PROJ cannot take the case."""
import json
import math
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.transformer import TransformerGroup

warnings.simplefilter("ignore")

FRACTIONS = [(0.5, 0.5), (0.3, 0.3), (0.7, 0.3), (0.3, 0.7), (0.7, 0.7)]


HELMERT_KEYS = ["x", "y", "z", "rx", "ry", "rz", "s"]


def towgs84_of(base):
    """The position-vector TOWGS84 values of PROJ's first Helmert of the
    base to WGS 84, or None."""
    group = TransformerGroup(base, CRS.from_epsg(4326), always_xy=True)
    for t in group.transformers:
        steps = (t.to_proj4() or "").split("+step")
        helmerts = [step for step in steps if "+proj=helmert" in step]
        if len(helmerts) != 1 or any(w in t.to_proj4() for w in ("grids", "+t_epoch", "+dx=", "+drx")):
            continue
        values = dict.fromkeys(HELMERT_KEYS, 0.0)
        frame = False
        for word in helmerts[0].split():
            key, _, value = word.lstrip("+").partition("=")
            if key in values:
                values[key] = float(value)
            elif key == "convention":
                frame = value == "coordinate_frame"
        if frame:
            for key in ("rx", "ry", "rz"):
                values[key] = -values[key]
        return [values[key] for key in HELMERT_KEYS]
    return None


def wkt_with_towgs84(code):
    crs = CRS.from_epsg(code)
    text = crs.to_wkt("WKT1_GDAL")
    values = towgs84_of(crs.geodetic_crs)
    if values is None or "TOWGS84" in text:
        return text, False
    # The datum's TOWGS84 follows its SPHEROID node.
    spheroid = node_text(text, "SPHEROID")
    end = text.index(spheroid) + len(spheroid)
    towgs84 = ",TOWGS84[" + ",".join(repr(v) for v in values) + "]"
    return text[:end] + towgs84 + text[end:], any(values[3:])


def area_points(code, crs):
    area = CRS.from_epsg(code).area_of_use
    west, east = area.west, area.east
    if east < west:
        east += 360.0
    points = []
    for fx, fy in FRACTIONS:
        lon = west + fx * (east - west)
        if lon > 180.0:
            lon -= 360.0
        points.append([lon - pm_of(crs), area.south + fy * (area.north - area.south)])
    return points


def pm_of(crs):
    base = crs.source_crs if crs.is_bound else crs
    meridian = base.geodetic_crs.prime_meridian
    return meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)


def node_text(text, keyword):
    """The WKT node of the keyword (its first one), brackets balanced."""
    at = text.index(keyword + "[")
    depth = 0
    for i in range(at, len(text)):
        if text[i] == "[":
            depth += 1
        elif text[i] == "]":
            depth -= 1
            if depth == 0:
                return text[at : i + 1]
    raise ValueError("unbalanced WKT")


def variant_c_grid(base, geog):
    """PROJ has no polar stereographic of variant C: its variant B with the
    false origin moved from the standard parallel to the pole is the same
    projection (EPSG's formulas)."""
    values = {p.name: p.value for p in base.coordinate_operation.params}
    parallel = values["Latitude of standard parallel"]
    meridian = values["Longitude of origin"]
    ellipsoid = geog.ellipsoid
    stere = "+proj=stere +lat_0=%r +lat_ts=%r +lon_0=%r +x_0=%r +a=%r +rf=%r +units=m" % (
        -90.0 if parallel < 0 else 90.0, parallel, meridian, values["Easting at false origin"],
        ellipsoid.semi_major_metre, ellipsoid.inverse_flattening)
    geographic = "+proj=longlat +a=%r +rf=%r" % (ellipsoid.semi_major_metre, ellipsoid.inverse_flattening)
    _, y = Transformer.from_crs(geographic, stere + " +y_0=0", always_xy=True).transform(meridian, parallel)
    north = values["Northing at false origin"] - y
    return Transformer.from_crs(geographic, stere + " +y_0=%r" % north, always_xy=True)


def belgium_grid(base, geog):
    """PROJ's lcc for the Belgian variant leaves out EPSG's turn of
    29.2985" about the apex; the turn is the same as moving the central
    meridian by the turn over the cone constant (EPSG's formulas, checked
    against EPSG's example 251763.20 / 153034.13)."""
    values = {p.name: p.value for p in base.coordinate_operation.params}
    ellipsoid = geog.ellipsoid
    e = math.sqrt(1.0 - (ellipsoid.semi_minor_metre / ellipsoid.semi_major_metre) ** 2)

    def m(phi):
        return math.cos(phi) / math.sqrt(1.0 - (e * math.sin(phi)) ** 2)

    def t(phi):
        es = e * math.sin(phi)
        return math.tan(math.pi / 4.0 - phi / 2.0) / ((1.0 - es) / (1.0 + es)) ** (e / 2.0)

    phi1 = math.radians(values["Latitude of 1st standard parallel"])
    phi2 = math.radians(values["Latitude of 2nd standard parallel"])
    n = (math.log(m(phi1)) - math.log(m(phi2))) / (math.log(t(phi1)) - math.log(t(phi2)))
    lcc = "+proj=lcc +lat_0=%r +lon_0=%r +lat_1=%r +lat_2=%r +x_0=%r +y_0=%r +a=%r +rf=%r +units=m" % (
        values["Latitude of false origin"], values["Longitude of false origin"] + 29.2985 / 3600.0 / n,
        values["Latitude of 1st standard parallel"], values["Latitude of 2nd standard parallel"],
        values["Easting at false origin"], values["Northing at false origin"],
        ellipsoid.semi_major_metre, ellipsoid.inverse_flattening)
    geographic = "+proj=longlat +a=%r +rf=%r" % (ellipsoid.semi_major_metre, ellipsoid.inverse_flattening)
    return Transformer.from_crs(geographic, lcc, always_xy=True)


def from_wkt(case, points):
    crs = CRS(case["wkt"])
    base = crs.source_crs if crs.is_bound else crs
    base = base.sub_crs_list[0] if base.is_compound else base  # its grid
    geog = base.geodetic_crs
    unit = geog.axis_info[0].unit_conversion_factor / (math.pi / 180.0)
    if "variant_C" in case["wkt"] or "Variant C" in case["wkt"]:
        grid = variant_c_grid(base, geog)
    elif "Belgium" in base.coordinate_operation.method_name:
        grid = belgium_grid(base, geog)
    else:
        grid = Transformer.from_crs(geog, base, always_xy=True)
    bound = CRS(node_text(case["wkt"], "GEOGCS"))
    wgs84 = Transformer.from_crs(bound, "EPSG:4326", always_xy=True) if bound.is_bound else None
    if wgs84 is None and geog.to_epsg() == 4326:
        wgs84 = Transformer.from_crs(geog, "EPSG:4326", always_xy=True)
    heights = case.get("heights") or [0.0]
    out = []
    for number, (lon, lat) in enumerate(points):
        x, y = grid.transform(lon / unit, lat / unit)
        wlon = wlat = None
        if wgs84:
            wlon, wlat, _ = wgs84.transform(lon / unit, lat / unit, heights[number % len(heights)])
        out.append([lon, lat, wlon, wlat, x, y])
    return out


def from_pipelines(case, points):
    geographic = Transformer.from_pipeline(case["geographic"])
    grid = Transformer.from_pipeline(case["grid"])
    out = []
    for lon, lat in points:
        wlon, wlat = geographic.transform(lon, lat)
        x, y = grid.transform(lon, lat)
        out.append([lon, lat, wlon, wlat, x, y])
    return out


def answer(case):
    if "wkt" not in case and "geographic" not in case:
        case["wkt"], rotations = wkt_with_towgs84(case["code"])
        print(case["id"], "wkt", int(rotations), case["wkt"])
    points = case.get("points") or area_points(case["code"], CRS(case["wkt"]))
    rows = from_wkt(case, points) if "wkt" in case else from_pipelines(case, points)
    for row in rows:
        if not all(v is None or math.isfinite(v) for v in row):
            raise ValueError("PROJ gives no finite value at %r" % row[:2])
    return rows


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        case = json.loads(line)
        try:
            for row in answer(case):
                print(case["id"], *("nan" if v is None else repr(v) for v in row))
        except Exception as e:  # reported back: the case is not compared
            print(case["id"], "error", str(e).replace("\n", " "))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
