#!/usr/bin/python3
"""Independent reader of binary record files (layout 2), written from the
byte tables of the format. Prints the header, the streams, every record in
file order (dead ones included) and every stream walked along its links.

usage: genbin2_reader.py FILE
"""
import struct
import sys

data = open(sys.argv[1], 'rb').read()
marker, fver, name, layout, index_off = struct.unpack_from('<ii20siI', data, 0)
assert marker == 1 and layout == 2, 'not a layout-2 record file'
print('header', fver, name.split(b'\0')[0].decode('latin-1'), layout, index_off)

def rec_header(off):
    slot, size, rtype, ver, r1, r2, nxt, prv = struct.unpack_from('<HIHBHBII', data, off)
    return slot, size, rtype, ver, nxt, prv

slot, size, rtype, ver, nxt, prv = rec_header(index_off)
assert (slot, rtype, size) == (0, 1, 14344), (slot, rtype, size)
idx_ver, n = struct.unpack_from('<ii', data, index_off + 20)
assert idx_ver == 1
streams = []
for i in range(256):
    e = struct.unpack_from('<7I', data, index_off + 28 + 56 * i)
    if i >= n:
        assert e == (0,) * 7, 'padding entry not zero'
        continue
    streams.append(e)
    print('stream', *e)

off = index_off + 20 + 14344
while off < len(data):
    slot, size, rtype, ver, nxt, prv = rec_header(off)
    payload = data[off + 20: off + 20 + size]
    assert len(payload) == size, 'record runs past the end'
    print('record', off, slot, size, rtype, ver, nxt, prv, payload.hex())
    off += 20 + size

for slot, p1, p2, p3, first, last, count in streams:
    fwd = []
    at = first
    while at:
        fwd.append(at)
        at = rec_header(at)[4]
    back = []
    at = last
    while at:
        back.append(at)
        at = rec_header(at)[5]
    assert fwd == back[::-1], 'links disagree'
    assert len(fwd) == count, 'count disagrees'
    print('chain', slot, *fwd)
