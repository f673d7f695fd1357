#!/usr/bin/python3
"""An independent reader and writer of CAD Bfz files, written from the byte
tables of the format alone, to check the library's reader and writer.

  bfz_tool.py make bare|wrapped OUT   write the sample tree
  bfz_tool.py rewrite IN OUT          read IN (bare or wrapped), write OUT bare
  bfz_tool.py summary IN              one line per object in pre-order
"""
import struct
import sys

SIGNATURE = b"\x81BFZ\r\n\x1a\n"
FIXED = {b"Colr": 4, b"Data": 0, b"Fill": 4, b"Font": 6, b"Idnr": 4, b"Scmn": 8, b"Size": 4, b"Styl": 1}
NUMERIC = {1400, 1401, 1402}

INT, REAL, COLOUR, TEXT, CUSTOM = "int", "real", "colour", "text", "custom"
# (tag, kind, key) in the order written
ATTRIBUTES = [(t, INT, t) for t in ["idnr", "hide", "gtyp", "styl", "lstx", "lscp", "lecp"]] + [
    ("ipre", INT, "icid"), ("ital", INT, "ital")] + [(t, TEXT, t) for t in ["name", "text", "info", "hlnk"]] + [
    ("clsc", TEXT, "cscl")] + [(t, REAL, t) for t in ["comd", "scam", "cmsc", "bza1", "bza2", "time", "tbrn", "gbrn"]] + [
    ("lcol", COLOUR, "lcol"), ("fcol", COLOUR, "fcol"), ("ffam", INT, "ffam"), ("fsla", INT, "fsla"),
    ("fwgt", INT, "fwgt"), ("fsiz", REAL, "fsiz"), ("fncl", COLOUR, "fncl"), ("lbag", REAL, "lbag"),
    ("lbar", REAL, "lbar"), ("lblg", INT, "lblg"), ("lbal", INT, "lbal"), ("lbas", REAL, "lbas"),
    ("lpox", REAL, "lpox"), ("lpoy", REAL, "lpoy"), ("lbpl", INT, "lbpl"), ("lbhd", INT, "lbhd"),
    ("icnn", TEXT, "icnn"), ("icag", REAL, "icag"), ("icar", REAL, "icar"), ("ipox", REAL, "ipox"),
    ("ipoy", REAL, "ipoy"), ("icpl", INT, "icpl"), ("htsd", REAL, "htsd"),
    (1400, INT, 1400), (1401, INT, 1401), (1402, INT, 1402), ("cstm", CUSTOM, None)]
BY_TAG = {a[0]: a for a in ATTRIBUTES}
BY_TAG["cplx"] = ("lstx", INT, "lstx")
OBJECTS = ["grup", "line", "area", "icon", "labl", "pcld", "tmsh"]
GEOMETRY = ["glin", "gl3d", "garc", "gela", "gnur"]


def code(tag):
    """The 32-bit code of a four-character tag or a number."""
    if isinstance(tag, int):
        return tag
    b = tag.encode("latin-1")
    return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]


def tag_text(value):
    if value in NUMERIC:
        return value
    return bytes([(value >> 24) & 255, (value >> 16) & 255, (value >> 8) & 255, value & 255]).decode("latin-1")


def new_object(kind):
    o = {"kind": kind, "id": 0, "int": {}, "real": {}, "colour": {}, "text": {}, "custom": {}}
    o.update({"grup": {"children": []}, "line": {"geometry": []}, "area": {"edges": []},
              "icon": {"pos": [0.0, 0.0, 0.0]},
              "labl": {"pos": [0.0, 0.0, 0.0], "label": b"", "font": [10.0, 0, 0], "algn": 0, "angl": 0.0,
                       "pofs": [0.0, 0.0], "absh": 0.0, "flags": 2},
              "pcld": {"points": [], "pflags": 1}, "tmsh": {"vtcs": [], "trgs": []}}[kind])
    return o


# ---------------------------------------------------------------- writing

class Out:
    def __init__(self):
        self.b = bytearray()

    def tag(self, tag, flags=0):
        c = code(tag)
        self.b += struct.pack("<I", c)
        if c & 0x20000000:
            self.b += struct.pack("<H", flags)

    def block(self, tag, payload, flags=0):
        """A block with flags and size (lower-case tags)."""
        self.tag(tag, flags)
        self.b += struct.pack("<I", len(payload)) + payload

    def short(self, tag, payload):
        """A fixed-size block: tag and payload only."""
        self.tag(tag)
        self.b += payload


def rgba(c):
    return bytes(c)


def bgra(c):
    return bytes([c[2], c[1], c[0], c[3]])


def write_attributes(out, o):
    if o["id"]:
        out.short("Idnr", struct.pack("<I", o["id"]))
    for tag, kind, key in ATTRIBUTES:
        if kind == CUSTOM:
            if o["custom"]:
                p = struct.pack("<I", len(o["custom"]))
                for k in sorted(o["custom"]):
                    v = o["custom"][k]
                    p += struct.pack("<I", len(k)) + k + struct.pack("<I", len(v)) + v
                out.block("cstm", p)
        elif key in o[kind]:
            v = o[kind][key]
            if isinstance(tag, int):
                out.short(tag, struct.pack("<i", v))
            elif kind == INT:
                out.block(tag, struct.pack("<i", v))
            elif kind == REAL:
                out.block(tag, struct.pack("<d", v))
            elif kind == COLOUR:
                out.block(tag, bgra(v))
            else:
                out.block(tag, v)


def write_geometry(out, g):
    t = g["type"]
    if t == "glin":
        out.block(t, b"".join(struct.pack("<2d", *v) for v in g["v"]))
    elif t == "gl3d":
        out.block(t, b"".join(struct.pack("<3d", *v) for v in g["v"]))
    elif t == "garc":
        p = struct.pack("<5dB", *g["arc"], g["ccw"])
        if "z" in g:
            p += struct.pack("<2d", *g["z"])
        out.block(t, p)
    elif t == "gela":
        out.block(t, struct.pack("<7dB", *g["arc"], g["ccw"]))
    elif t == "gnur":
        p = struct.pack("<I", len(g["cp"])) + b"".join(struct.pack("<3d", *v) for v in g["cp"])
        out.block(t, p + struct.pack("<I", len(g["knots"])) + struct.pack("<%dd" % len(g["knots"]), *g["knots"]))
        return
    for c in sorted(g.get("ich", {})):
        if g["ich"][c]:
            out.block("glat", struct.pack("<I", c))
            out.block("glvi", struct.pack("<%di" % len(g["ich"][c]), *g["ich"][c]))
    for c in sorted(g.get("rch", {})):
        if g["rch"][c]:
            out.block("glat", struct.pack("<I", c))
            out.block("glvd", struct.pack("<%dd" % len(g["rch"][c]), *g["rch"][c]))


def object_block(o):
    out = Out()
    k = o["kind"]
    if k == "grup":
        if "idnr" in o["int"]:
            out.block("lyid", struct.pack("<i", o["int"]["idnr"]))
        for tag, key in (("layr", "name"), ("wktp", "wktp"), ("wkte", "wkte")):
            if key in o["text"]:
                out.block(tag, o["text"][key])
        if "lwid" in o["real"]:
            out.block("lwid", struct.pack("<d", o["real"]["lwid"]))
        write_attributes(out, o)
        for c in o["children"]:
            out.b += object_block(c)
    elif k in ("line", "area"):
        if "lcol" in o["colour"]:
            out.short("Colr", rgba(o["colour"]["lcol"]))
        if "lwid" in o["real"]:
            out.short("Size", struct.pack("<f", o["real"]["lwid"] * 1000.0))
        if k == "area" and "fcol" in o["colour"]:
            out.block("fill", rgba(o["colour"]["fcol"]))
        write_attributes(out, o)
        if k == "line":
            for g in o["geometry"]:
                write_geometry(out, g)
        for e in o.get("edges", []):
            out.block("edge", bytes([1 if e["inner"] else 0]))
            for g in e["geometry"]:
                write_geometry(out, g)
    elif k == "icon":
        out.block("pos3", struct.pack("<3d", *o["pos"]))
        if "lcol" in o["colour"]:
            out.short("Colr", rgba(o["colour"]["lcol"]))
        for key in ("rad1", "rad2"):
            if key in o["real"]:
                out.block(key, struct.pack("<d", o["real"][key]))
        write_attributes(out, o)
    elif k == "labl":
        if "fncl" in o["colour"]:
            out.short("Colr", rgba(o["colour"]["fncl"]))
        out.short("Font", struct.pack("<fBB", *o["font"]))
        if o["absh"] > 0:
            out.block("absh", struct.pack("<d", o["absh"]))
        if o["flags"]:
            out.block("flag", b"", o["flags"])
        if o["angl"] != 0:
            out.block("angl", struct.pack("<f", o["angl"]))
        if o["pofs"] != [0.0, 0.0]:
            out.block("pofs", struct.pack("<2d", *o["pofs"]))
        out.block("algn", bytes([o["algn"]]))
        out.block("pos3", struct.pack("<3d", *o["pos"]))
        out.block("text", o["label"])
        write_attributes(out, o)
    elif k == "pcld":
        if "fncl" in o["colour"]:
            out.short("Colr", rgba(o["colour"]["fncl"]))
        if "fsiz" in o["real"]:
            out.short("Size", struct.pack("<f", o["real"]["fsiz"]))
        out.block("data", b"".join(struct.pack("<3d", *p) for p in o["points"]))
        write_attributes(out, o)
        if 1024 in o["int"]:
            out.block("decm", struct.pack("<i", o["int"][1024]))
    elif k == "tmsh":
        write_attributes(out, o)
        if "lcol" in o["colour"]:
            out.short("Colr", rgba(o["colour"]["lcol"]))
        out.block("vtcs", b"".join(struct.pack("<3d", *p) for p in o["vtcs"]))
        out.block("trgs", b"".join(struct.pack("<3I", *t) for t in o["trgs"]))
    flags = 3 if k == "pcld" and 1021 in o["int"] else 1
    whole = Out()
    whole.block(k, bytes(out.b), flags)
    return bytes(whole.b)


def write_stream(o):
    return SIGNATURE + object_block(o)


def wrap(stream):
    def header(tag, size):
        small = size if 0 <= size < 0x7FFFFFFF else -1
        return struct.pack("<iihBBBHq9x", tag, small, 0, 1, 1, 1, 1, size)
    return (b"%% ZIZ 2.1 Binary\n% written by the check tool\n%%\x0c\n" + header(10640, 32 + len(stream)) +
            header(1600, len(stream)) + stream + header(999999999, 0))


# ---------------------------------------------------------------- reading

def blocks(data, start, end):
    """(tag code, flags, payload) for each block of data[start:end]."""
    at = start
    while at < end:
        if end - at < 4:
            raise ValueError("truncated tag")
        c = struct.unpack_from("<I", data, at)[0]
        at += 4
        t = tag_text(c)
        if isinstance(t, int) or t.encode("latin-1") in FIXED:
            flags = 0
            size = 4 if isinstance(t, int) else FIXED[t.encode("latin-1")]
            if t == "Data":
                size = end - at
        else:
            if end - at < 6:
                raise ValueError("truncated header")
            flags, size = struct.unpack_from("<HI", data, at)
            at += 6
        if at + size > end:
            raise ValueError("block past its range")
        yield t, flags, data[at:at + size]
        at += size


def read_attribute(o, t, p):
    if t == "Idnr":
        o["id"] = struct.unpack("<I", p[:4])[0]
        return
    a = BY_TAG.get(t)
    if not a:
        return
    _, kind, key = a
    if kind == INT:
        o["int"][key] = struct.unpack("<i", p[:4])[0]
    elif kind == REAL:
        o["real"][key] = struct.unpack("<d", p[:8])[0]
    elif kind == COLOUR:
        o["colour"][key] = [p[2], p[1], p[0], p[3]]
    elif kind == TEXT:
        o["text"][key] = bytes(p)
    else:
        n = struct.unpack_from("<I", p)[0]
        at, entries = 4, {}
        for _ in range(n):
            k = struct.unpack_from("<I", p, at)[0]
            key_bytes = bytes(p[at + 4:at + 4 + k])
            at += 4 + k
            v = struct.unpack_from("<I", p, at)[0]
            entries[key_bytes] = bytes(p[at + 4:at + 4 + v])
            at += 4 + v
        o["custom"] = entries


def read_geometry(t, p):
    if t == "glin":
        return {"type": t, "v": [list(struct.unpack_from("<2d", p, i)) for i in range(0, len(p), 16)]}
    if t == "gl3d":
        return {"type": t, "v": [list(struct.unpack_from("<3d", p, i)) for i in range(0, len(p), 24)]}
    if t == "garc":
        g = {"type": t, "arc": list(struct.unpack_from("<5d", p)), "ccw": 1 if p[40] else 0}
        if len(p) != 41:
            g["z"] = list(struct.unpack_from("<2d", p, 41))
        return g
    if t == "gela":
        return {"type": t, "arc": list(struct.unpack_from("<7d", p)), "ccw": 1 if p[56] else 0}
    n = struct.unpack_from("<I", p)[0]
    cp = [list(struct.unpack_from("<3d", p, 4 + 24 * i)) for i in range(n)]
    k = struct.unpack_from("<I", p, 4 + 24 * n)[0]
    return {"type": t, "cp": cp, "knots": list(struct.unpack_from("<%dd" % k, p, 8 + 24 * n))}


def read_object(kind, flags, data):
    o = new_object(kind)
    if kind == "pcld" and flags & 2:
        o["int"][1021] = 1
    items = list(blocks(data, 0, len(data)))
    i = 0
    while i < len(items):
        t, f, p = items[i]
        i += 1
        if kind == "grup" and t in OBJECTS:
            if f & 1:
                o["children"].append(read_object(t, f, p))
        elif kind == "grup" and t == "layr":
            o["text"]["name"] = bytes(p)
        elif kind == "grup" and t in ("wkte", "wktp"):
            o["text"][t] = bytes(p)
        elif kind == "grup" and t == "lwid":
            o["real"]["lwid"] = struct.unpack("<d", p[:8])[0]
        elif kind in ("line", "area") and t == "Colr":
            o["colour"]["lcol"] = list(p[:4])
        elif kind in ("line", "area") and t == "Size":
            o["real"]["lwid"] = struct.unpack("<f", p[:4])[0] / 1000.0
        elif kind == "line" and t in GEOMETRY:
            o["geometry"].append(read_geometry(t, p))
        elif kind == "line" and t == "glat":
            c = struct.unpack("<I", p[:4])[0]
            vt, _, vp = items[i]
            i += 1
            g = o["geometry"][-1]
            if vt == "glvi":
                g.setdefault("ich", {})[c] = list(struct.unpack("<%di" % (len(vp) // 4), vp))
            else:
                g.setdefault("rch", {})[c] = list(struct.unpack("<%dd" % (len(vp) // 8), vp))
        elif kind == "area" and t == "edge":
            o["edges"].append({"inner": p[0] != 0, "geometry": []})
        elif kind == "area" and t in GEOMETRY:
            if o["edges"]:
                o["edges"][-1]["geometry"].append(read_geometry(t, p))
        elif kind == "area" and t in ("fill", "glat", "glvi", "glvd"):
            pass
        elif kind in ("icon", "labl") and t == "pos3":
            o["pos"] = list(struct.unpack("<3d", p[:24]))
        elif kind == "icon" and t == "Colr":
            o["colour"]["lcol"] = list(p[:4])
        elif kind == "icon" and t in ("rad1", "rad2"):
            o["real"][t] = struct.unpack("<d", p[:8])[0]
        elif kind == "labl" and t == "Colr":
            o["colour"]["fncl"] = list(p[:4])
        elif kind == "labl" and t == "Font":
            o["font"] = list(struct.unpack("<fBB", p[:6]))
        elif kind == "labl" and t == "absh":
            o["absh"] = struct.unpack("<d", p[:8])[0]
        elif kind == "labl" and t == "flag":
            pass  # not restored: a label read back keeps flag bits 2
        elif kind == "labl" and t == "angl":
            o["angl"] = struct.unpack("<f", p[:4])[0]
        elif kind == "labl" and t == "pofs":
            o["pofs"] = list(struct.unpack("<2d", p[:16]))
        elif kind == "labl" and t == "algn":
            o["algn"] = p[0]
        elif kind == "labl" and t == "text":
            o["label"] = bytes(p)
        elif kind == "pcld" and t == "Colr":
            o["colour"]["fncl"] = list(p[:4])
        elif kind == "pcld" and t == "Size":
            o["real"]["fsiz"] = struct.unpack("<f", p[:4])[0]
        elif kind == "pcld" and t == "data":
            o["points"] = [list(struct.unpack_from("<3d", p, i)) for i in range(0, len(p), 24)]
        elif kind == "pcld" and t == "decm":
            o["int"][1024] = struct.unpack("<i", p[:4])[0]
        elif kind == "tmsh" and t == "Colr":
            o["colour"]["lcol"] = list(p[:4])
        elif kind == "tmsh" and t == "vtcs":
            o["vtcs"] = [list(struct.unpack_from("<3d", p, i)) for i in range(0, len(p), 24)]
        elif kind == "tmsh" and t == "trgs":
            o["trgs"] = [list(struct.unpack_from("<3I", p, i)) for i in range(0, len(p), 12)]
        else:
            read_attribute(o, t, p)
    return o


def stream_range(data):
    """Offset and end of the object stream: bare, or inside SD_BFZ_DATA."""
    if data.startswith(b"%%"):
        at = data.index(b"\n%%") + 1
        at = data.index(b"\n", at) + 1
        tag1 = struct.unpack_from("<i", data, at)[0]
        tag2, size = struct.unpack_from("<ii", data, at + 32)
        if size < 0:
            size = struct.unpack_from("<q", data, at + 32 + 15)[0]
        assert tag1 == 10640 and tag2 == 1600
        return at + 64, at + 64 + size
    return 0, len(data)


def read_file(path):
    data = open(path, "rb").read()
    start, end = stream_range(data)
    assert data[start] & 0x80 and data[start + 1:start + 8] == SIGNATURE[1:]
    root = new_object("grup")
    for t, f, p in blocks(data, start + 8, end):
        if t == "grup" and f & 1:
            g = read_object("grup", f, p)
            for key in ("int", "real", "colour", "text", "custom"):
                root[key].update(g[key])
            if g["id"]:
                root["id"] = g["id"]
            root["children"] += g["children"]
    repair_ids(root)
    return root


def preorder(o):
    yield o
    for c in o.get("children", []):
        yield from preorder(c)


def repair_ids(root):
    objects = list(preorder(root))
    next_id = max(o["id"] for o in objects)
    seen = set()
    for o in objects:
        if o["id"] in seen:
            next_id += 1
            o["id"] = next_id
        seen.add(o["id"])
    root["int"][1500] = next_id + 1


# ---------------------------------------------------------------- sample tree

def sample_tree():
    root = new_object("grup")
    root["text"].update({"name": b"survey plan", "wkte": b"PROJCS[\"sample\"]"})
    root["real"]["lwid"] = 0.5
    root["custom"] = {b"FileType": b"Lineplanning", b"Owner": b"check tool"}
    root["id"] = 1
    layer = new_object("grup")
    layer["text"]["name"] = b"lines"
    layer["int"]["idnr"] = 7
    layer["id"] = 2
    line = new_object("line")
    line["id"] = 3
    line["colour"]["lcol"] = [255, 127, 0, 255]
    line["real"]["lwid"] = 0.25
    line["text"]["name"] = b"L1"
    line["int"].update({"hide": 0, "lstx": 2, 1401: -4, "icid": 9})
    line["real"].update({"bza1": 1.5, "comd": -2.0})
    line["text"]["cscl"] = b"0;1;2"
    line["geometry"] = [
        {"type": "gl3d", "v": [[0.0, 0.0, 1.0], [10.0, 0.0, 2.0]], "rch": {code("vxmp"): [0.0, 10.0]},
         "ich": {code("abcd"): [1, 2]}},
        {"type": "garc", "arc": [0.0, 1.0, 5.0, 5.0, 7.07], "ccw": 1, "z": [2.0, 3.0],
         "rch": {code("vxmp"): [10.0, 20.0], code("bza1"): [4.0]}},
        {"type": "glin", "v": [[1.0, 2.0]]},
        {"type": "garc", "arc": [1.0, 2.0, 0.0, 0.0, 3.0], "ccw": 0},
        {"type": "gela", "arc": [0.0, 3.0, 1.0, 1.0, 4.0, 2.0, 0.5], "ccw": 1},
        {"type": "gnur", "cp": [[0.0, 0.0, 0.0], [1.0, 1.0, 0.0], [2.0, 0.0, 0.0]],
         "knots": [0.0, 0.0, 0.0, 1.0, 1.0, 1.0]},
    ]
    layer["children"].append(line)
    area = new_object("area")
    area["colour"].update({"lcol": [0, 0, 255, 255], "fcol": [0, 200, 0, 128]})
    area["real"]["lwid"] = 2.0
    area["edges"] = [{"inner": False, "geometry": [{"type": "glin", "v": [[0.0, 0.0], [5.0, 0.0], [5.0, 5.0]]}]},
                     {"inner": True, "geometry": []}]
    icon = new_object("icon")
    icon["pos"] = [1.0, 2.0, 3.0]
    icon["colour"]["lcol"] = [1, 2, 3, 4]
    icon["real"].update({"rad1": 5.0, "rad2": 6.0})
    icon["text"]["icnn"] = b"buoy"
    icon["id"] = 5
    label = new_object("labl")
    label.update({"pos": [4.0, 5.0, 6.0], "label": b"Wreck \xc3\xa4", "font": [12.5, 1, 2], "algn": 3,
                  "angl": 0.5, "pofs": [1.0, -1.0], "absh": 2.5, "flags": 2})
    label["colour"]["fncl"] = [10, 20, 30, 40]
    label["text"]["info"] = b'{"Annotations": []}'
    label["id"] = 5  # a duplicate: read back with a new id
    cloud = new_object("pcld")
    cloud["points"] = [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]
    cloud["int"].update({1021: 1, 1024: 3})
    cloud["real"]["fsiz"] = 1.5
    cloud["colour"]["fncl"] = [9, 9, 9, 255]
    mesh = new_object("tmsh")
    mesh["vtcs"] = [[0.0, 0.0, 0.0], [1.0, 0.0, 1.0], [0.0, 1.0, 2.0]]
    mesh["trgs"] = [[0, 1, 2]]
    mesh["colour"]["lcol"] = [0, 0, 0, 255]
    mesh["id"] = 8
    root["children"] = [layer, area, icon, label, cloud, mesh]
    return root


def summary(root):
    lines = []
    for o in preorder(root):
        n = {"grup": len(o.get("children", [])), "line": len(o.get("geometry", [])),
             "area": len(o.get("edges", [])), "pcld": len(o.get("points", [])),
             "tmsh": len(o.get("trgs", []))}.get(o["kind"], 0)
        name = o["text"].get("name", b"").decode("latin-1")
        lines.append("%s %d %d %s" % (o["kind"], o["id"], n, name))
    return "\n".join(lines) + "\n"


def main(argv):
    if argv[1] == "make":
        stream = write_stream(sample_tree())
        open(argv[3], "wb").write(wrap(stream) if argv[2] == "wrapped" else stream)
    elif argv[1] == "rewrite":
        open(argv[3], "wb").write(write_stream(read_file(argv[2])))
    elif argv[1] == "summary":
        sys.stdout.write(summary(read_file(argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
