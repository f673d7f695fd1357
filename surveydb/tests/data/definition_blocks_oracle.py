#!/usr/bin/python3
"""Independent reader of the definition blocks of a survey database (block
34 with its sections and the blocks behind it), written from the byte
tables of the file format, not from the C++ code.

  definition_blocks_oracle.py FILE   prints JSON of what the blocks hold
"""
import json
import struct
import sys


def text(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def blocks(data):
    (count,) = struct.unpack_from("<i", data, 0)
    pos, out = 4, {}
    for _ in range(count):
        if pos + 8 > len(data):
            break
        bid, size = struct.unpack_from("<iI", data, pos)
        if bid != 0 and bid not in out:
            out[bid] = data[pos + 8:pos + 8 + size]
        pos += 8 + size
    return out


def block34(p):
    r = {"format": p[0]}
    pos = 1
    version, count = struct.unpack_from("<Bi", p, pos)
    pos += 5
    setups = []
    for _ in range(count):
        name = text(p[pos:pos + 50])
        adj_id, main, state = struct.unpack_from("<iii", p, pos + 52)
        (priority,) = struct.unpack_from("<i", p, pos + 168)
        pos += 176
        (n,) = struct.unpack_from("<i", p, pos)
        pos += 4
        entries = []
        for _ in range(n):
            st, flags = struct.unpack_from("<iI", p, pos)
            (usage,) = struct.unpack_from("<I", p, pos + 24)
            (obs_id,) = struct.unpack_from("<i", p, pos + 32)
            entries.append({"state": st, "usage": usage, "obs": obs_id})
            pos += 80
        setups.append({"name": name, "id": adj_id, "state": state, "priority": priority, "entries": entries})
    r["adjustment_version"] = version
    r["setups"] = setups
    fix_version = p[pos]
    mode, preload, interval, timeout, solfix, inc = struct.unpack_from("<ifffii", p, pos + 1)
    port, flags = p[pos + 25], p[pos + 26]
    r["fix"] = {"version": fix_version, "mode": mode, "interval": interval, "solfix": solfix,
                "increment": inc, "port": port, "flags": flags}
    pos += 29
    list_version, count = struct.unpack_from("<Bi", p, pos)
    pos += 5
    outputs = []
    for _ in range(count):
        pos += 1  # element version
        outputs.append(list(struct.unpack_from("<4i", p, pos)))
        pos += 16
    r["outputs"] = {"version": list_version, "items": outputs}
    section, count = struct.unpack_from("<Bi", p, pos)
    pos += 5
    ids = []
    for _ in range(count):
        (oid,) = struct.unpack_from("<i", p, pos)
        ids.append(oid)
        pos += 4 + 160 + 16 + 16 + 20 + 40 + 44 + 32
    r["objects"] = {"version": section, "ids": ids}
    line = p[pos:pos + 464]
    r["line"] = {"path": text(line[0:260]), "name": text(line[260:341]),
                 "value7": struct.unpack_from("<d", line, 392 + 16)[0] if len(line) == 464 else None}
    r["rest"] = len(p) - pos - len(line)
    return r


def records(p, size):
    return [p[i:i + size] for i in range(0, len(p) - size + 1, size)]


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    b = blocks(data)
    out = {"ids": sorted(b)}
    if 34 in b:
        out["block34"] = block34(b[34])
    if 23 in b:
        size = 768 if len(b[23]) % 768 == 0 else 568
        out["echosounders"] = [
            {"size": struct.unpack_from("<i", r, 0)[0], "system": struct.unpack_from("<i", r, 8 if size == 768 else 4)[0],
             "scale1": struct.unpack_from("<d", r, 424 if size == 768 else 24)[0]}
            for r in records(b[23], size)]
    if 31 in b:
        out["heights"] = [list(struct.unpack_from("<4i", r, 0)) for r in records(b[31], 16)]
    if 39 in b:
        out["anchors"] = [{"name": text(r[0:76]), "id": struct.unpack_from("<i", r, 76)[0]} for r in records(b[39], 284)]
    if 36 in b:
        out["snippets"] = [{"key": struct.unpack_from("<i", r, 552)[0], "text2": text(r[24:284])}
                           for r in records(b[36], 616)]
    if 32 in b:
        out["filters"] = [{"adjustment": struct.unpack_from("<i", r, 8)[0], "object": struct.unpack_from("<i", r, 12)[0],
                           "version": [r[4], r[5]], "flags2": struct.unpack_from("<I", r, 220)[0]}
                          for r in records(b[32], 264)]
    if 19 in b:
        out["observation_filters"] = len(b[19]) // 72
    for bid in (41, 42, 44):
        if bid in b:
            out["settings%d" % bid] = {"size": len(b[bid]), "version": struct.unpack_from("<i", b[bid], 0)[0]}
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
