#!/usr/bin/env python3
"""Independent writer of a GNSS position raw record (id 165, 160 bytes),
from the record layout alone, with the values a reader must find.

  gnss_record_oracle.py <path>   writes the record, prints the values as JSON
"""
import json
import struct
import sys


def dms(deg, minutes, seconds, hemisphere):
    return struct.pack("<iif", deg, minutes, seconds) + hemisphere.encode() + b"\0\0\0"


def main(path):
    rec = bytearray(160)
    struct.pack_into("<i", rec, 0, -1)
    rec[4:20] = dms(61, 12, 30.5, "N")
    rec[20:36] = dms(2, 45, 15.25, "W")
    struct.pack_into("<fi", rec, 36, 12.75, 2)
    sats = [5, 7, 9, 12, 15, 21, 24]
    for i, s in enumerate(sats):
        rec[44 + i] = s
    second = [33, 34]
    for i, s in enumerate(second):
        rec[54 + i] = s
    rec[63] = len(sats)
    struct.pack_into("<i", rec, 64, 4)
    struct.pack_into("<fff", rec, 68, 0.25, 0.5, 1.0)
    codes = [2, 6, -1, -1, -1, -1]
    values = [0.75, 3.5, 0.0, 0.0, 0.0, 0.0]
    struct.pack_into("<6i", rec, 80, *codes)
    struct.pack_into("<6f", rec, 104, *values)
    # 2024-03-05 06:07:08.5 UTC as MJD and seconds of day; GPS time 18 s on.
    mjd = 60374
    sod = 6 * 3600 + 7 * 60 + 8.5
    struct.pack_into("<iid", rec, 128, mjd, 0, sod)
    struct.pack_into("<iid", rec, 144, mjd, 0, sod + 18)
    open(path, "wb").write(rec)
    gps_days = mjd - 44244
    print(json.dumps({
        "latitude": 61 + 12 / 60 + 30.5 / 3600,
        "longitude": -(2 + 45 / 60 + 15.25 / 3600),
        "height": 12.75, "height_ref": 2, "word168": 4,
        "sats": sats, "second": second, "count": len(sats),
        "codes": [2, -1, -1, -1, -1, -1], "values": [0.75, 0, 0, 0, 0, 0], "code6": 3.5,
        "sd3": (0.25 ** 2 + 0.5 ** 2 + 1.0 ** 2) ** 0.5,
        "time": [2024, 3, 5, 6, 7, 8, 500],
        "gps_week": gps_days // 7, "gps_seconds": (gps_days % 7) * 86400 + sod + 18,
    }))


if __name__ == "__main__":
    main(sys.argv[1])
