#!/usr/bin/python3
"""Reads "<source> <target> <horizontal source> <horizontal target>
<latitude> <longitude> <height>" lines (EPSG codes; the position in degrees
from Greenwich on the source's geographic system) and writes, for each,
"<x> <y> <a> <b> <c> <kind> <ha> <hb> <hkind> <f>":
- x, y: the point as the library takes it on the source (pyproj_pairs.py's
  source_point);
- a, b, c: PROJ's answer by pair (Transformer.from_crs(…, always_xy=True)),
  the height given as the third coordinate;
- kind: "real", "ballpark" (PROJ's operation at that point is a ballpark,
  horizontal or vertical) or "none" (no answer);
- ha, hb, hkind: the same for the pair of the two horizontal systems;
- f: degrees per angle unit of a geographic target, metres per unit of a
  projected one.
"nan nan nan nan nan none nan nan none <f>" where PROJ does not build the
source. PROJ sees the grids the library sees (same_grids.py). An error of
PROJ's other than these stops the script: the test fails."""
import math
import sys
import warnings

from pyproj import Transformer

from pyproj_pairs import crs_of, geographic_frame, kept, source_point, used_operation
from same_grids import use_same_grids

warnings.simplefilter("ignore")

transformers = {}


def answer(source, target, x, y, z):
    """(a, b, c, kind) of PROJ's pair at the point."""
    t = kept(transformers, (source, target),
             lambda: Transformer.from_crs(crs_of(source), crs_of(target), always_xy=True))
    a, b, c = t.transform(x, y, z)
    if not all(math.isfinite(v) for v in (a, b, c)):
        return math.nan, math.nan, math.nan, "none"
    return (a, b, c) + (used_operation(t)[1],)


def unit_of(target):
    crs = crs_of(target)
    horizontal = crs.sub_crs_list[0] if crs.is_compound else crs
    if horizontal.is_projected:
        return horizontal.axis_info[0].unit_conversion_factor
    return geographic_frame(horizontal)[1]


def main():
    use_same_grids()
    for line in sys.stdin:
        fields = line.split()
        if not fields:
            continue
        source, target, hsource, htarget = (int(v) for v in fields[:4])
        lat, lon, z = (float(v) for v in fields[4:7])
        proj_in, (x, y) = source_point(source, lat, lon)
        f = unit_of(target)
        if proj_in is None:
            print("nan nan nan nan nan none nan nan none %r" % f)
            continue
        a, b, c, kind = answer(source, target, proj_in[0], proj_in[1], z)
        ha, hb, _, hkind = answer(hsource, htarget, proj_in[0], proj_in[1], z)
        print("%.10f %.10f %.12f %.12f %.6f %s %.12f %.12f %s %r" % (x, y, a, b, c, kind, ha, hb, hkind, f))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
