#!/usr/bin/python3
"""Recomputes the checksum of every record of a datagram with tools of its
own: "$" records NMEA XOR ("*" and two hex digits), "@" records CRC-16 and
"#" records CRC-32 by crcmod, any other MOD256 (two bare hex digits).
Usage: check_checksums.py <payload in hex> <record count>; exit 0 when all agree."""
import sys

import crcmod

crc16 = crcmod.mkCrcFun(0x11021, initCrc=0, rev=True, xorOut=0)
crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)


def valid(record):
    if record.startswith(b"$"):
        data, stated = record[1:].rsplit(b"*", 1)
        x = 0
        for c in data:
            x ^= c
        return int(stated, 16) == x
    if record.startswith(b"@"):
        return int(record[-4:], 16) == crc16(record[1:-4])
    if record.startswith(b"#"):
        data, stated = record[1:].rsplit(b"*", 1)
        return int(stated, 16) == crc32(data)
    return int(record[-2:], 16) == sum(record[:-2]) & 0xFF


records = [r for r in bytes.fromhex(sys.argv[1]).split(b"\r\n") if r]
bad = [r for r in records if not valid(r)]
for r in bad:
    print("bad checksum:", r)
sys.exit(0 if not bad and len(records) == int(sys.argv[2]) else 1)
