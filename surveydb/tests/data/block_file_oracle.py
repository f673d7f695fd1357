#!/usr/bin/python3
"""Independent reader/writer of survey database block files, written from
the byte tables of the file format (not from the C++ code).

  read FILE   prints JSON: blocks (id, size, offset), header entries of
              block 33, system records of block 43, history of block 35
  write FILE  writes a small database: block 33 with three entries, a
              block 43 with two system records, an unused block and a
              block 35 history
"""
import json
import struct
import sys


def read_blocks(data):
    (count,) = struct.unpack_from("<i", data, 0)
    pos, blocks = 4, []
    for _ in range(count):
        if pos + 8 > len(data):
            break
        bid, size = struct.unpack_from("<iI", data, pos)
        blocks.append({"id": bid, "size": size, "offset": pos + 8})
        pos += 8 + size
    return count, blocks, pos


def header_entries(data, block):
    pos, end, out = block["offset"], block["offset"] + block["size"], []
    while pos + 4 <= end:
        size, flag, rid = struct.unpack_from("<iBi", data, pos)
        pos += 9
        payload = data[pos:pos + size]
        pos += size
        (link,) = struct.unpack_from("<i", data, pos)
        pos += 4
        out.append({"id": rid, "flag": flag, "size": size, "link": link,
                    "payload": payload.hex()})
    return out


def system_records(data, block):
    out = []
    for at in range(block["offset"], block["offset"] + block["size"], 776):
        rec = data[at:at + 776]
        size, version = struct.unpack_from("<ih", rec, 0)
        stype, driver = struct.unpack_from("<ii", rec, 28)
        sid, k1, k2, k3 = struct.unpack_from("<iiii", rec, 64)
        name = rec[80:156].split(b"\0", 1)[0].decode("cp1252")
        out.append({"size": size, "version": version, "type": stype, "driver": driver,
                    "id": sid, "keys": [k1, k2, k3], "name": name})
    return out


def history(data, block):
    out = []
    for slot in range(block["size"] // 564):
        rec = data[block["offset"] + slot * 564:][:564]
        version, action, reserved = struct.unpack_from("<iii", rec, 0)
        start = list(struct.unpack_from("<8H", rec, 12))
        user = rec[44:304].split(b"\0", 1)[0].decode("cp1252")
        comment = rec[304:564].split(b"\0", 1)[0].decode("cp1252")
        out.append({"slot": slot, "version": version, "action": action,
                    "reserved": reserved, "start": start, "user": user,
                    "comment": comment})
    return out


def read(path):
    data = open(path, "rb").read()
    count, blocks, end = read_blocks(data)
    result = {"count": count, "blocks": blocks, "complete": end == len(data)}
    for b in blocks:
        if b["id"] == 33 and "header" not in result:
            result["header"] = header_entries(data, b)
        if b["id"] == 43 and "systems" not in result:
            result["systems"] = system_records(data, b)
        if b["id"] == 35 and "history" not in result:
            result["history"] = history(data, b)
    print(json.dumps(result))


def block(bid, payload):
    return struct.pack("<iI", bid, len(payload)) + payload


def entry(rid, flag, payload, link):
    return struct.pack("<iBi", len(payload), flag, rid) + payload + struct.pack("<i", link)


def system(sid, stype, driver, keys, name):
    rec = bytearray(776)
    struct.pack_into("<ih", rec, 0, 776, 2)
    struct.pack_into("<ii", rec, 28, stype, driver)
    struct.pack_into("<iiii", rec, 64, sid, *keys)
    enc = name.encode("cp1252")
    rec[80:80 + len(enc)] = enc
    return bytes(rec)


def write(path):
    version = struct.pack("<II", 700, 18)
    unit = "US Feet".encode("cp1252").ljust(40, b"\0") + struct.pack("<d", 1200.0 / 3937.0)
    odd = bytes([1, 2, 3, 4, 5])
    header = (entry(151, 0, version, -1) + entry(153, 7, unit, -1) +
              entry(300, 0, odd, 1234))
    systems = (system(5, 12, 120034, (1, 2, 3), "GNSS \xb0 one") +
               system(9, 1, 10007, (4, 5, 0), "Echo"))
    hist = bytearray(564 * 20)
    struct.pack_into("<iii", hist, 0, 0, 0, 1)
    struct.pack_into("<iii8H", hist, 564 * 4, 1, 4, 77, 2024, 5, 3, 8, 13, 14, 15, 250)
    hist[564 * 4 + 44:564 * 4 + 48] = b"anna"
    blocks = [block(33, header), block(0, b"\xAA" * 16), block(43, systems),
              block(35, bytes(hist))]
    with open(path, "wb") as f:
        f.write(struct.pack("<i", len(blocks)) + b"".join(blocks))


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
