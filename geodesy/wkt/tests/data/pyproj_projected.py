#!/usr/bin/python3
"""Reads projected CRS codes, one a line, and writes five points of each
CRS's area of use: "<code> <longitude> <latitude> <x> <y>", the longitude
and latitude in degrees from Greenwich, x and y PROJ's projection of them in
the CRS's units and axis directions, easting-like first. A CRS PROJ cannot
project writes nothing."""
import math
import multiprocessing
import sys
import warnings

from pyproj import CRS, Transformer

warnings.simplefilter("ignore")

FRACTIONS = [(0.5, 0.5), (0.3, 0.3), (0.7, 0.3), (0.3, 0.7), (0.7, 0.7)]

def lines_of(code):
    warnings.simplefilter("ignore")
    lines = []
    try:
        crs = CRS.from_epsg(code)
        area = crs.area_of_use
        base = crs.geodetic_crs
        meridian = base.prime_meridian
        pm = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
        unit = base.axis_info[0].unit_conversion_factor / (math.pi / 180.0)
        forward = Transformer.from_crs(base, crs, always_xy=True)
        # PROJ leaves southing-westing axes in their order: westing first.
        directions = [axis.direction.lower() for axis in crs.axis_info]
        swapped = directions[:2] == ["south", "west"]
        west, east = area.west, area.east
        if east < west:
            east += 360.0
        for fx, fy in FRACTIONS:
            lon = west + fx * (east - west)
            if lon > 180.0:
                lon -= 360.0
            lat = area.south + fy * (area.north - area.south)
            x, y = forward.transform((lon - pm) / unit, lat / unit)
            if swapped:
                x, y = y, x
            if math.isfinite(x) and math.isfinite(y):
                lines.append("%d %r %r %r %r" % (code, lon, lat, x, y))
    except Exception:  # a CRS PROJ cannot project is not compared
        pass
    return lines


def main():
    codes = [int(line) for line in sys.stdin if line.strip()]
    # Four workers keep the run short.
    with multiprocessing.Pool(4) as pool:
        for lines in pool.imap(lines_of, codes, chunksize=64):
            for line in lines:
                print(line)


if __name__ == "__main__":
    main()
