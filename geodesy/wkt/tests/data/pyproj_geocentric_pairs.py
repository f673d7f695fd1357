#!/usr/bin/python3
"""Reads "<id>\t<source>\t<target>\t<longitude>\t<latitude>\t<height>[\t<epoch>[\t<lon>\t<lat>]]"
lines (EPSG codes; the point in degrees and ellipsoidal metres on the
source's own datum, or a projected source's easting and northing; the
coordinates' epoch as a decimal year, where given and not 0; a projected
source's point as longitude and latitude, for the operation's area) and writes "<id> <longitude> <latitude> <height> <kind> <operation>": PROJ's
answer by pair, Transformer.from_crs(source, target, always_xy=True), on the
target's datum, and "real" or "ballpark" for the operation PROJ used there
("outside" for a real one whose area of use does not hold the point)
and the description of that operation;
"<id> nan nan nan none" where PROJ gives no answer. The library takes a
geocentric system as its geographic 3D twin: PROJ is given the point's
X, Y, Z on the source's ellipsoid and its X, Y, Z on the target's are
turned back to longitude, latitude and height. Any other error of PROJ's
stops the script: the test fails."""
import math
import os
import sys
import warnings

from pyproj import Transformer
from pyproj.exceptions import ProjError

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pyproj_pairs import crs_of, kept, used_operation  # noqa: E402  (the pair oracle's kept objects)

warnings.simplefilter("ignore")

transformers = {}
to_cartesian = {}


def cartesian(crs):
    e = crs.ellipsoid
    return Transformer.from_pipeline(
        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        "+step +proj=cart +a=%r +rf=%r" % (e.semi_major_metre, e.inverse_flattening)
        if e.inverse_flattening else
        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        "+step +proj=cart +a=%r +b=%r" % (e.semi_major_metre, e.semi_minor_metre))


def holds(area, lon, lat):
    if area is None:
        return True
    west, south, east, north = area.west, area.south, area.east, area.north
    if not south - 1e-9 <= lat <= north + 1e-9:
        return False
    if west <= east:
        return west - 1e-9 <= lon <= east + 1e-9
    return lon >= west - 1e-9 or lon <= east + 1e-9


def main():
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")
        if len(fields) < 6:
            continue
        ident, source, target = fields[0], fields[1], fields[2]
        lon, lat, h = float(fields[3]), float(fields[4]), float(fields[5])
        epoch = float(fields[6]) if len(fields) > 6 and float(fields[6]) != 0.0 else None
        where = (float(fields[7]), float(fields[8])) if len(fields) > 8 else (lon, lat)
        crs, out = crs_of(source), crs_of(target)
        if crs.is_geocentric:
            x, y, z = kept(to_cartesian, source, lambda: cartesian(crs)).transform(lon, lat, h)
        else:
            x, y, z = lon, lat, h
        try:
            t = kept(transformers, (source, target), lambda: Transformer.from_crs(crs, out, always_xy=True))
        except ProjError:  # PROJ builds no operation between the two
            print("%s nan nan nan none" % ident)
            sys.stdout.flush()
            continue
        try:
            if epoch is None:
                a, b, c = t.transform(x, y, z, errcheck=True)
            else:
                a, b, c, _ = t.transform(x, y, z, epoch, errcheck=True)
            if out.is_geocentric:
                a, b, c = kept(to_cartesian, target, lambda: cartesian(out)).transform(
                    a, b, c, direction="INVERSE", errcheck=True)
        except ProjError:
            a = b = c = math.nan
        if not all(math.isfinite(v) for v in (a, b, c)):
            print("%s nan nan nan none" % ident)
            continue
        used, kind = used_operation(t)
        if kind == "real" and not holds(used.area_of_use, *where):
            kind = "outside"  # no operation's area holds the point: PROJ takes one anyway
        print("%s %r %r %r %s %s" % (ident, a, b, c, kind, used.description))
        sys.stdout.flush()


main()
