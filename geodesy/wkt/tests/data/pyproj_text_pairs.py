#!/usr/bin/python3
"""Reads "<id>\t<code>\t<latitude>\t<longitude>\t<WKT>" lines (degrees from
Greenwich on the code's geographic system; the WKT another tool's text of
that code) and writes "<id> <x> <y> <longitude'> <latitude'> <kind>": the
point as the library takes it on the source (pyproj_pairs.py), PROJ's answer
by pair from the text to WGS 84 (degrees) and "real" or "ballpark" for the
operation PROJ used there; "<id> <x> <y> nan nan none" where PROJ reading the
text gives no answer. Where PROJ cannot make a transformer from the text
(its "too deep recursion" on Esri's NTF (Paris)) its answer by pair from the
code stands in, the kind then "real-code" or "ballpark-code". Any other error
of PROJ's stops the script: the test fails. PROJ sees the grids the library
sees (same_grids.py), as for the pairs by code."""
import math
import os
import sys
import warnings

from pyproj import CRS, Transformer
from pyproj.exceptions import ProjError

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pyproj_pairs import kept, source_point  # noqa: E402
from same_grids import use_same_grids  # noqa: E402

warnings.simplefilter("ignore")
use_same_grids()

transformers = {}
wgs84 = CRS.from_epsg(4326)


def made(source):
    """The transformer by pair to WGS 84; None where PROJ makes none."""
    try:
        return Transformer.from_crs(source, wgs84, always_xy=True)
    except ProjError:
        return None


for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 5:
        continue
    ident, code, lat, lon, text = fields[0], int(fields[1]), float(fields[2]), float(fields[3]), fields[4]
    proj_in, (x, y) = source_point(code, lat, lon)
    if proj_in is None:
        print("%s nan nan nan nan none" % ident)
        continue
    t = kept(transformers, text, lambda: made(CRS.from_wkt(text)))
    suffix = ""
    if t is None:
        t = kept(transformers, code, lambda: made(CRS.from_epsg(code)))
        suffix = "-code"
    if t is None:
        print("%s %.10f %.10f nan nan none" % (ident, x, y))
        continue
    a, b = t.transform(*proj_in)
    if not (math.isfinite(a) and math.isfinite(b)):
        print("%s %.10f %.10f nan nan none" % (ident, x, y))
        continue
    try:
        name = t.get_last_used_operation().description
    except ProjError:
        name = t.description
    kind = ("ballpark" if "ballpark" in name.lower() else "real") + suffix
    print("%s %.10f %.10f %.12f %.12f %s" % (ident, x, y, a, b, kind))
sys.stdout.flush()
