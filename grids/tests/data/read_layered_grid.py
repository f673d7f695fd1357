#!/usr/bin/env python3
"""Independent reader of layered grid files, written from the byte tables.

Prints one JSON object: the header, the layers and every partition with the
number of bins that hold data and the sum of their first double field."""
import json
import struct
import sys

FIELD_WIDTH = {0: 1, 1: 4, 2: 8, 3: 8, 4: 8, 5: 8, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 8}


def block_header(data, offset):
    nxt, prev, typ, fmt, size, _ = struct.unpack_from("<qqiiii", data, offset)
    return nxt, prev, typ, fmt, size


def main(path):
    data = open(path, "rb").read()
    fmt, nentries = struct.unpack_from("<ii", data, 0)
    entries = [struct.unpack_from("<iiiiqq", data, 8 + 32 * i) for i in range(5)]
    ext, _, gtype, gfmt, gsize = block_header(data, 168)
    ox, oy, binsize, cellmode, c0, c1, r0, r1 = struct.unpack_from("<dddiiiii", data, 168 + 32)
    out = {"size": len(data), "format": fmt, "geometry": [gtype, gfmt, gsize],
           "origin": [ox, oy], "bin_size": binsize, "extent": [c0, c1, r0, r1],
           "extension_offset": ext}
    if ext:
        _, prev, etype, efmt, esize = block_header(data, ext)
        out["extension"] = [prev, etype, efmt, esize, struct.unpack_from("<i", data, ext + 32)[0]]

    layers, offset = [], entries[2][4]
    while offset:
        nxt, _, typ, lfmt, size = block_header(data, offset)
        assert (typ, lfmt, size) == (2, 20030827, 136)
        name = data[offset + 32:offset + 96].split(b"\0")[0].decode("latin-1")
        value, = struct.unpack_from("<h", data, offset + 96)
        n, = struct.unpack_from("<i", data, offset + 100)
        fields = list(data[offset + 104:offset + 104 + n])
        layers.append({"name": name, "value": value, "fields": fields,
                       "length": sum(FIELD_WIDTH[f] for f in fields)})
        offset = nxt
    out["layers"] = layers

    partitions, dirblock, count = [], entries[1][4], entries[3][0]
    for k in range(count):
        if k and k % 1000 == 0:
            dirblock = block_header(data, dirblock)[0]
        assert block_header(data, dirblock)[2:4] == (1, 20031125)
        t, u, level, layer, boff = struct.unpack_from("<iiBBq", data, dirblock + 32 + 18 * (k % 1000))
        nxt, prev, typ, pfmt, size = block_header(data, boff)
        length = layers[layer]["length"]
        assert (typ, pfmt, size) == (3, 20031125, 40 + 1024 * length)
        flagged, first_double_sum = 0, 0.0
        fields = layers[layer]["fields"]
        dbl = next((f for f in fields if FIELD_WIDTH[f] == 8), None)
        dbl_off = sum(FIELD_WIDTH[f] for f in fields[:fields.index(dbl)]) if dbl is not None else None
        for b in range(1024):
            rec = boff + 40 + b * length
            if fields and fields[0] == 0 and data[rec] & 1:
                flagged += 1
                if dbl_off is not None:
                    first_double_sum += struct.unpack_from("<d", data, rec + dbl_off)[0]
        partitions.append({"T": t, "U": u, "level": level, "layer": layer, "offset": boff,
                           "written": data[boff + 32], "bins": flagged, "sum": first_double_sum})
    out["partitions"] = partitions
    chain, offset = [], entries[3][4]
    while offset and len(chain) <= count:
        chain.append(offset)
        offset = block_header(data, offset)[0]
    out["chain"] = chain
    out["directory_blocks"] = entries[1][0]
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
