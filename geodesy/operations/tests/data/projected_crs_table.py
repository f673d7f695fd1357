#!/usr/bin/python3
"""Every projected CRS of PROJ's database as WKT1_GDAL and WKT1_ESRI, one
line each: code, format, projection name, ellipsoid (a, 1/f), angular and
linear unit factors, the parameters (lower case), the method code, the
centre of the area of use, PROJ's projection of it in metres and the prime
meridian. Four worker processes keep the run short."""
import multiprocessing
import re
import warnings

from pyproj import CRS, Transformer, database
from pyproj.enums import WktVersion

NUMBER = r"(-?[0-9.eE+-]+)"


def lines_of(item):
    code, west, south, east, north = item
    warnings.simplefilter("ignore")
    lines = []
    try:
        crs = CRS.from_epsg(int(code))
        operation = crs.coordinate_operation
        method = operation.method_code if operation is not None else ""
        if west > east:
            east += 360.0
        lon = (west + east) / 2.0
        if lon > 180.0:
            lon -= 360.0
        lat = (south + north) / 2.0
        x, y = Transformer.from_crs(crs.geodetic_crs, crs, always_xy=True).transform(lon, lat)
        linear = crs.axis_info[0].unit_conversion_factor if crs.axis_info else 1.0
        for form, version in (("gdal", WktVersion.WKT1_GDAL), ("esri", WktVersion.WKT1_ESRI)):
            wkt = crs.to_wkt(version)
            if not wkt:
                continue
            projection = re.search(r'PROJECTION\["([^"]*)"', wkt)
            spheroid = re.search(r'SPHEROID\["[^"]*",' + NUMBER + "," + NUMBER, wkt)
            meridian = re.search(r'PRIMEM\["[^"]*",' + NUMBER, wkt)
            angular = re.search(r'GEOGCS\[.*?UNIT\["[^"]*",' + NUMBER, wkt, re.S)
            parameters = re.findall(r'PARAMETER\["([^"]*)",' + NUMBER, wkt)
            if not projection or not spheroid or not angular or not meridian:
                continue
            values = ";".join("%s=%s" % (n.lower().replace(" ", "_"), v) for n, v in parameters)
            lines.append("\t".join([code, form, projection.group(1), spheroid.group(1), spheroid.group(2),
                                    angular.group(1), repr(linear), values, str(method), repr(lon), repr(lat),
                                    repr(x * linear), repr(y * linear), meridian.group(1)]))
    except Exception:  # a CRS PROJ cannot handle is not the factory's to check
        pass
    return lines


def main():
    items = [(i.code, i.area_of_use.west, i.area_of_use.south, i.area_of_use.east, i.area_of_use.north)
             for i in database.query_crs_info(auth_name="EPSG", pj_types=["PROJECTED_CRS"]) if i.area_of_use]
    with multiprocessing.Pool(4) as pool:
        for lines in pool.imap(lines_of, items, chunksize=64):
            for line in lines:
                print(line)


if __name__ == "__main__":
    main()
