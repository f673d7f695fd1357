#!/usr/bin/env python3
"""Independent reader and writer of results files, from the format notes
alone (struct module, little-endian).

  read <path>   prints the blocks, index entries and event times as JSON
  write <path>  writes a results file with a known content
"""
import json
import struct
import sys


def blocks(data):
    count = struct.unpack_from("<i", data, 0)[0]
    pos, out = 4, []
    while pos + 8 <= len(data):
        bid, size = struct.unpack_from("<iI", data, pos)
        out.append((bid, pos + 8, size))
        pos += 8 + size
    return count, out


def entries(data, start, size, width):
    return [list(struct.unpack_from("<iiiii", data, start + i * width))
            for i in range(size // width)]


def read(path):
    data = open(path, "rb").read()
    count, bl = blocks(data)
    res = {"count": count, "ids": [b[0] for b in bl], "node_blocks": []}
    for bid, start, size in bl:
        if bid == 26:
            res["version"] = struct.unpack_from("<i", data, start)[0]
        elif bid == 9:
            res["fix"] = list(struct.unpack_from("<ii", data, start)) if size >= 12 else None
        elif bid == 10:
            adj = []
            for i in range(size // 68):
                p = start + 68 * i
                aid = struct.unpack_from("<i", data, p)[0]
                name = data[p + 4:p + 56].split(b"\0")[0].decode("latin-1")
                first, last, reserved = struct.unpack_from("<iii", data, p + 56)
                adj.append([aid, name, first, last, reserved])
            res["adj"] = adj
        elif bid == 11:
            res["obs"] = entries(data, start, size, 20)
        elif bid == 12:
            res["node_blocks"].append(entries(data, start, size, 20))
    return res


def systemtime(y, mo, d, h, mi, s, ms):
    return struct.pack("<8H", y, mo, 0, d, h, mi, s, ms)


def write(path):
    out = bytearray(struct.pack("<i", 0))

    def block(bid, payload):
        out.extend(struct.pack("<iI", bid, len(payload)))
        out.extend(payload)

    for bid in (40, 38, 43, 5):
        block(bid, b"")
    block(9, struct.pack("<iii", 0, 48, 0))
    block(10, struct.pack("<i52siii", 3, b"Main", 0, 56, 0))
    block(11, struct.pack("<iiiii", 3, 17, 0, 60, 0) + struct.pack("<iiiii", 3, 18, -1, -1, 0))
    block(12, struct.pack("<iiiii", 3, 10001, 0, 152, 0))
    block(12, struct.pack("<iiiii", 3, 10002, -1, -1, 0))
    block(26, struct.pack("<i", 70001))
    fixes = b""
    for i, (sec, num) in enumerate(((5, 100), (6, 101), (7, 102))):
        nxt = 24 * (i + 1) if i < 2 else -1
        fixes += struct.pack("<i", nxt) + systemtime(2024, 3, 5, 6, 7, sec, 0) + struct.pack("<i", num)
    block(13, fixes)
    block(14, b"\0" * 112)
    block(15, b"\0" * 120)
    block(16, b"")
    nodes = b""
    for i, sec in enumerate((30, 31)):
        nxt = 152 if i == 0 else -1
        nodes += struct.pack("<i", nxt) + systemtime(2024, 3, 5, 6, 8, sec, 250) + b"\0" * 132
    block(17, nodes)
    struct.pack_into("<i", out, 0, 15)
    open(path, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        print(json.dumps(read(sys.argv[2])))
    else:
        write(sys.argv[2])
