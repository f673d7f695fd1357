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
import math
import sys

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

for line in sys.stdin:
    fields = line.split()
    if len(fields) < 3:
        continue
    method, lon, lat = fields[0], float(fields[1]), float(fields[2])
    if method == "eqc":
        _, _, arc = geod.inv(lon, 0.0, lon, lat)
        print("%.6f %.6f" % (6378137.0 * math.radians(lon), math.copysign(arc, lat)))
    else:
        print("%.6f %.6f" % belgium.transform(lon, lat))
sys.stdout.flush()
