#!/usr/bin/env python3
"""Independent reader of Ridi5 grid files, written from the byte tables.

Prints one JSON object: the container blocks (when the file is a Bfz
container), the metadata and georeference, the two headers, the cell
configurations, the layers and the partitions with their block kind and
the first cell's bytes. Used by the tests to check what the library writes.
"""
import json
import struct
import sys

END_TAG = 999999999


def blocks(data, start):
    """The container's block headers from `start`: (tag, version, payload start, size)."""
    out = []
    at = start
    while at + 32 <= len(data):
        tag, size32 = struct.unpack_from("<ii", data, at)
        extended, little = data[at + 10], data[at + 12]
        assert extended == 1 and little == 1, "only little-endian extended headers here"
        version, = struct.unpack_from("<H", data, at + 13)
        size64, = struct.unpack_from("<q", data, at + 15)
        size = size32 if size32 >= 0 else size64
        out.append((tag, version, at + 32, size))
        if tag == END_TAG:
            break
        if tag in (10635, 10645, 10650):
            at += 32          # a parent: its first child follows at once
        else:
            at += 32 + size
    return out


def search(data, start):
    """The top-level walk a Bfz reader makes to check a file: every block,
    parents included, skipped by its own size, at most 1000 blocks. The tags
    met, and whether the walk reached the end block exactly."""
    tags = []
    at = start
    while len(tags) < 1000 and at + 32 <= len(data):
        tag, size32 = struct.unpack_from("<ii", data, at)
        size64, = struct.unpack_from("<q", data, at + 15)
        size = size32 if size32 >= 0 else size64
        tags.append(tag)
        if tag == END_TAG:
            return tags, True
        if size < 0:
            break
        at += 32 + size
    return tags, False


def parent_fit(data, blocks_found):
    """For each parent: whether its children, walked from its payload start,
    end exactly where its size says it ends."""
    out = []
    for tag, version, start, size in blocks_found:
        if tag not in (10635, 10645, 10650):
            continue
        at, end = start, start + size
        while at < end and at + 32 <= len(data):
            child_size32, = struct.unpack_from("<i", data, at + 4)
            child_size64, = struct.unpack_from("<q", data, at + 15)
            child_size = child_size32 if child_size32 >= 0 else child_size64
            if child_size < 0:
                break
            at += 32 + child_size
        out.append({"tag": tag, "size": size, "children_end": at - start, "fits": at == end})
    return out


def cstr(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def read_region(data, base):
    r = {}
    version, count, second = struct.unpack_from("<iii", data, base)
    entries = []
    for n in range(4):
        kind, cnt, off = struct.unpack_from("<iiq", data, base + 12 + 24 * n)
        entries.append({"kind": kind, "count": cnt, "offset": off})
    r["header_a"] = {"version": version, "entry_count": count, "second_version": second,
                     "entries": entries}
    b = struct.unpack_from("<iddddiiiiBB", data, base + 108)
    r["header_b"] = dict(zip(["version", "origin_x", "origin_y", "cell_size", "partition_size",
                              "min_column", "max_column", "min_row", "max_row", "user_byte",
                              "extent_valid"], b))

    def chain(entry, size):
        at = entry["offset"]
        for _ in range(entry["count"]):
            kind, rsize, nxt = struct.unpack_from("<iiq", data, base + at)
            assert rsize == size, (rsize, size)
            yield kind, base + at
            at = nxt

    configs = []
    for kind, at in chain(entries[0], 1348):
        ctype, second_value = struct.unpack_from("<ii", data, at + 24)
        name = cstr(data[at + 32:at + 64])
        used, = struct.unpack_from("<i", data, at + 64)
        props = []
        for s in range(used):
            p = at + 68 + 40 * s
            pid, = struct.unpack_from("<i", data, p)
            ptype, = struct.unpack_from("<i", data, p + 36)
            props.append({"id": pid, "name": cstr(data[p + 4:p + 36]), "type": ptype})
        configs.append({"kind": kind, "type": ctype, "name": name, "properties": props})
    r["configurations"] = configs

    layers = []
    for kind, at in chain(entries[1], 120):
        lid, = struct.unpack_from("<i", data, at + 24)
        ctype, = struct.unpack_from("<i", data, at + 92)
        layers.append({"kind": kind, "id": lid, "name": cstr(data[at + 28:at + 92]),
                       "configuration_type": ctype})
    r["layers"] = layers

    parts = []
    for kind, at in chain(entries[2], 41024):
        for n in range(1000):
            e = at + 24 + 41 * n
            variant, col, row, layer = struct.unpack_from("<iiii", data, e)
            level = data[e + 16]
            ctype, rsize, offset = struct.unpack_from("<iiq", data, e + 25)
            if offset == 0:
                break
            block_kind, header_size = struct.unpack_from("<ii", data, base + offset)
            written, = struct.unpack_from("<i", data, base + offset + 24)
            first = data[base + offset + 28:base + offset + 28 + rsize]
            parts.append({"variant": variant, "column": col, "row": row, "layer": layer,
                          "level": level, "configuration_type": ctype, "record_size": rsize,
                          "offset": offset, "block_kind": block_kind, "header_size": header_size,
                          "written": written, "first_cell": first.hex()})
    r["partitions"] = parts
    return r


def main(path):
    data = open(path, "rb").read()
    result = {}
    base = 0
    if data.startswith(b"%%"):
        lines_end = 0
        at = data.index(b"\n") + 1
        result["first_line"] = data[:at - 1].decode("latin-1")
        while not data.startswith(b"%%", at):
            at = data.index(b"\n", at) + 1
        at = data.index(b"\n", at) + 1
        found = blocks(data, at)
        result["blocks"] = [{"tag": t, "version": v, "start": s, "size": z} for t, v, s, z in found]
        tags, reached = search(data, at)
        result["search"] = {"tags": tags, "reaches_end": reached}
        result["parents"] = parent_fit(data, found)
        for tag, version, start, size in found:
            if tag == 1500:
                base = start
            elif tag == 1501:
                reserve, length = struct.unpack_from("<ii", data, start)
                text = data[start + 8:start + 8 + length].decode("utf-8")
                padding = data[start + 8 + length:start + 8 + reserve]
                result["metadata"] = {"reserve": reserve, "length": length, "size": size,
                                      "padding_zero": padding == bytes(len(padding)),
                                      "document": json.loads(text)}
            elif tag == 15000:
                ranges = struct.unpack_from("<6d", data, start)
                n, = struct.unpack_from("<i", data, start + 154)
                result["georef"] = {"version": version, "size": size, "ranges": list(ranges),
                                    "coordinate_system": data[start + 158:start + 158 + n].decode("latin-1")}
    result.update(read_region(data, base))
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
