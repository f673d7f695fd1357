#!/usr/bin/python3
"""Reads "<method> <longitude> <latitude>" lines (degrees) and writes
"<easting> <northing>" by EPSG's formulas where PROJ's own method for the
system departs from them:
  eqc      Equidistant Cylindrical (EPSG 1028) on WGS 84, latitude of true
           scale 0: the northing is the meridian arc, GeographicLib's
           distance along the meridian (PROJ's eqc takes a sphere);
  belgium  Lambert Conic Conformal (2SP Belgium) (EPSG 9803) as Belge
           Lambert 72 (31300) defines it: PROJ's lcc from the apex, turned
           by EPSG's 29.2985 seconds about it (PROJ's lcc leaves the turn
           out), then the false origin."""
import decimal
import math
import sys
from decimal import Decimal

from pyproj import Geod, Transformer

geod = Geod(ellps="WGS84")
turn = math.radians(29.2985 / 3600.0)
c, s = math.cos(turn), math.sin(turn)
belgium = Transformer.from_pipeline(
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
    "+step +proj=lcc +lat_0=90 +lon_0=4.35693972222222 +lat_1=49.8333333333333 "
    "+lat_2=51.1666666666667 +x_0=0 +y_0=0 +ellps=intl "
    "+step +proj=affine +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g "
    "+xoff=150000.01256 +yoff=5400088.4378" % (c, s, -s, c))

decimal.getcontext().prec = 40
PI = Decimal("3.141592653589793238462643383279502884197")


def sine(x):
    """sin of a Decimal by its Taylor series (|x| <= pi)."""
    term, total, k, x2 = x, x, 1, x * x
    while abs(term) > Decimal(10) ** -45:
        term = -term * x2 / ((2 * k) * (2 * k + 1))
        total += term
        k += 1
    return total


def polar_laea(lon, lat, north):
    a = Decimal(6378137)
    f = 1 / Decimal("298.257223563")
    e2 = 2 * f - f * f
    e = e2.sqrt()

    def q(s):
        return (1 - e2) * (s / (1 - e2 * s * s) - ((1 - e * s) / (1 + e * s)).ln() / (2 * e))

    s = sine(Decimal(repr(lat)) * PI / 180)
    rho = a * ((q(Decimal(1)) - q(s)) if north else (q(Decimal(1)) + q(s))).sqrt()
    lam = Decimal(repr(lon)) * PI / 180
    sin_l, cos_l = sine(lam), sine(PI / 2 - abs(lam)) if abs(lam) <= PI / 2 else -sine(abs(lam) - PI / 2)
    return float(rho * sin_l), float(-rho * cos_l if north else rho * cos_l)


conversions = {}
for line in sys.stdin:
    fields = line.split()
    if len(fields) < 3:
        continue
    method, lon, lat = fields[0], float(fields[1]), float(fields[2])
    if method.startswith("pole:"):
        print("%.6f %.6f" % polar_laea(lon, lat, method == "pole:N"))
    elif method.startswith("crs:"):
        _, base, grid = method.split(":")
        key = (base, grid)
        if key not in conversions:
            conversions[key] = Transformer.from_crs(int(base), int(grid), always_xy=True)
        print("%.6f %.6f" % conversions[key].transform(lon, lat))
    elif method == "eqc":
        _, _, arc = geod.inv(lon, 0.0, lon, lat)
        print("%.6f %.6f" % (6378137.0 * math.radians(lon), math.copysign(arc, lat)))
    else:
        print("%.6f %.6f" % belgium.transform(lon, lat))
sys.stdout.flush()
