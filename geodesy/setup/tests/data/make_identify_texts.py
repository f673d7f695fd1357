#!/usr/bin/python3
"""Writes identify_wkt1.txt: "<code>\t<text>" lines of WKT1 texts that GDAL's
gdalsrsinfo (-o wkt1) and PROJ's projinfo (-o WKT1_ESRI) give for EPSG codes,
every AUTHORITY node removed, for the CRS identification tests."""
import re
import subprocess
import sys

GDAL = [4326, 4258, 4269, 4267, 4230, 4283, 4167, 4171, 4314, 4807,
        32631, 32633, 32617, 32755, 25832, 26917, 23031, 28355, 2193, 27700,
        2154, 31370, 3347, 28992, 3031, 3413, 27572, 3857, 3395, 3577,
        7405, 5972, 7415]
ESRI = [4326, 4258, 4269, 32631, 32617, 25832, 23031, 28992, 32633, 32755]


def strip_authorities(text):
    text = re.sub(r',\s*AUTHORITY\["[^"]*","[^"]*"\]', '', text)
    return " ".join(text.split())


def gdal(code):
    out = subprocess.run(["gdalsrsinfo", "-o", "wkt1", "EPSG:%d" % code],
                         capture_output=True, text=True, check=True).stdout
    return strip_authorities(out.strip())


def esri(code):
    out = subprocess.run(["projinfo", "-o", "WKT1_ESRI", "-q", "EPSG:%d" % code],
                         capture_output=True, text=True, check=True).stdout
    return strip_authorities(out.strip())


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "identify_wkt1.txt"
    with open(path, "w") as f:
        for code in GDAL:
            f.write("%d\t%s\n" % (code, gdal(code)))
        for code in ESRI:
            f.write("%d\t%s\n" % (code, esri(code)))


if __name__ == "__main__":
    main()
