#!/usr/bin/python3
"""Counts the records of each type in a record file by walking every record
header after the stream index (dead records have slot 0 and type 0).

usage: ywd_count.py FILE -> lines "type count"
"""
import collections
import struct
import sys

data = open(sys.argv[1], 'rb').read()
name = data[8:28].split(b'\0')[0]
assert name == b'TOVRA_RESULTS', name
off = 256
counts = collections.Counter()
while off + 20 <= len(data):
    slot, size, rtype = struct.unpack_from('<HIH', data, off)
    if off != 256:
        counts[rtype] += 1
    off += 20 + size
assert off == len(data), 'records do not end at the end of the file'
for rtype in sorted(counts):
    print(rtype, counts[rtype])
