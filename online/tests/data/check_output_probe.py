#!/usr/bin/python3
"""Checks an output probe transcript with tools of its own: every ASCII
record's checksum is recomputed (XOR, MOD256, and CRC-16/CRC-32 by crcmod),
its easting and northing must agree with pyproj's UTM 31 N projection of the
receiver's WGS 84 position to 1 mm, and every JSON record is parsed by jq,
which must find its members.
Usage: check_output_probe.py <transcript>; exit 0 when all agree."""
import json
import subprocess
import sys

import crcmod
from pyproj import Transformer

# The receiver's position in the scenario: 52.1 N, 4.3 E.
EXPECTED = Transformer.from_crs("EPSG:4326", "EPSG:32631", always_xy=True).transform(4.3, 52.1)

crc16 = crcmod.mkCrcFun(0x11021, initCrc=0, rev=True, xorOut=0)
crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n")


def check_position(record):
    fields = record.split(",")
    easting, northing = float(fields[7]), float(fields[8])
    return abs(easting - EXPECTED[0]) <= 0.001 and abs(northing - EXPECTED[1]) <= 0.001


def check_ascii(record, index):
    if not check_position(record):
        return False
    body = record.rstrip("\r\n")
    if index == 0:  # NMEA: "$" ... "*" two hex digits
        data, stated = body[1:].rsplit("*", 1)
        x = 0
        for c in data.encode("cp1252"):
            x ^= c
        return int(stated, 16) == x
    if index == 1:  # MOD256 over everything, two bare hex digits
        data, stated = body[:-2], body[-2:]
        return int(stated, 16) == sum(data.encode("cp1252")) & 0xFF
    if index == 2:  # CRC-16 after "@", four bare hex digits
        data, stated = body[1:-4], body[-4:]
        return int(stated, 16) == crc16(data.encode("cp1252"))
    if index == 3:  # CRC-32 after "#", "*" and eight hex digits
        data, stated = body[1:].rsplit("*", 1)
        return int(stated, 16) == crc32(data.encode("cp1252"))
    return False


def check_json(record):
    text = record.rstrip("\r\n")
    json.loads(text)
    for path in (".General.Counter", '."System Obs".Gyro.Heading.Value', '."Fix Info".Fix_Number',
                 '."System Position".Gnss'):
        found = subprocess.run(["jq", "-e", path], input=text, capture_output=True, text=True)
        if found.returncode != 0 and found.stdout.strip() != "\"\"":
            return False
    return True


def main():
    failures = 0
    checked = 0
    with open(sys.argv[1], encoding="cp1252") as transcript:
        for line in transcript:
            if not line.startswith("  out "):
                continue
            _, index, record = line.rstrip("\n").lstrip(" ").split(" ", 2)
            record = unescape(record)
            ok = check_json(record) if index == "4" else check_ascii(record, int(index))
            checked += 1
            if not ok:
                failures += 1
                print("mismatch in output", index, repr(record))
    print(checked, "records checked,", failures, "mismatches")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
