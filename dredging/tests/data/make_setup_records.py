#!/usr/bin/python3
"""Writes dredging set-up records of layout versions 1 to 4 at the offsets of
the record tables, independently of the C++ codec. Run from this folder."""
import struct


def text(s):
    b = s.encode('cp1252')[:259]
    return b + b'\0' * (260 - len(b))


def put(buf, off, fmt, *values):
    struct.pack_into('<' + fmt, buf, off, *values)


def put_text(buf, off, s):
    buf[off:off + 260] = text(s)


def design(buf, layer_name):
    put(buf, 4, 'i', 1)
    put_text(buf, 8, 'D:\\designs\\channel.grd')
    put(buf, 268, 'i', 2)
    if layer_name:
        put_text(buf, 272, 'Layer B')
        base = 532
    else:
        base = 272
    put(buf, base, 'dddi', -12.5, 0.2, 0.3, 1)


def production_v234(buf, off):
    # integer1, integer2, integer3, real1, choice, integer4, real2, integer5, real3
    put(buf, off, 'iiidiidid', 11, 12, 13, 1.5, 2, 14, 2.5, 15, 3.5)
    put(buf, off + 48, '10d', *[0.5 * i for i in range(10)])


def short_provider(buf, off, pid):
    put(buf, off, 'i', pid)
    put_text(buf, off + 4, 'Winch')
    put(buf, off + 264, 'iddi', 21, 6.5, 7.5, 22)


def full_provider(buf, off, pid, name):
    put(buf, off, 'i', pid)
    put_text(buf, off + 4, name)
    put(buf, off + 264, 'idddiii', 20 + pid, 4.0 + pid, 16.0 + pid, 11.0 + pid, 30 + pid, 1, 40 + pid)


def material_and_dumping(buf, off):
    put(buf, off, 'i', 31)
    put_text(buf, off + 4, 'Sand')
    put(buf, off + 264, '5d', 1.1, 1.2, 1.3, 1.4, 1.6)
    d = off + 304
    # integer1, real1, real2, integer2, integer3, integer5, integer4, real3, real4
    put(buf, d, 'iddiiiidd', 41, 9.5, 8.5, 42, 43, 45, 44, 0.75, 0.25)
    put(buf, d + 52, '10i', *range(100, 110))
    return d + 92


def version4():
    buf = bytearray(1700)
    put(buf, 0, 'i', 4)
    design(buf, True)
    production_v234(buf, 560)
    full_provider(buf, 688, 1, 'Port')
    full_provider(buf, 992, 2, 'Starboard')
    end = material_and_dumping(buf, 1296)
    assert end == 1692
    put(buf, 1692, 'd', 77.25)
    return buf


def version3(pid):
    buf = bytearray(1380)
    put(buf, 0, 'i', 3)
    design(buf, True)
    production_v234(buf, 560)
    short_provider(buf, 688, pid)
    assert material_and_dumping(buf, 976) == 1372
    put(buf, 1372, 'd', 77.25)
    return buf


def version2():
    buf = bytearray(1120)
    put(buf, 0, 'i', 2)
    design(buf, False)
    production_v234(buf, 300)
    short_provider(buf, 428, 1)
    assert material_and_dumping(buf, 716) == 1112
    put(buf, 1112, 'd', 77.25)
    return buf


def version1(flag):
    buf = bytearray(748)
    put(buf, 0, 'i', 1)
    design(buf, False)
    put(buf, 300, 'i', 11)
    put(buf, 304, 'd', 1.4)
    put(buf, 312, 'i', 12)
    put(buf, 316, 'd', 1.5)
    put(buf, 324, 'i', 13)
    put(buf, 328, 'd', 1.6)
    put(buf, 336, 'i', flag)
    put(buf, 340, 'i', 14)
    put(buf, 344, 'd', 2.5)
    put(buf, 352, 'd', 8.5)
    put(buf, 360, 'i', 15)
    put(buf, 364, 'd', 3.5)
    put(buf, 372, '10d', *[0.5 * i for i in range(10)])
    short_provider(buf, 452, 1)
    put(buf, 740, 'd', 77.25)
    return buf


for name, data in [('setup_v4.bin', version4()), ('setup_v3.bin', version3(1)),
                   ('setup_v3_id2.bin', version3(2)), ('setup_v2.bin', version2()),
                   ('setup_v1_flag0.bin', version1(0)), ('setup_v1_flag1.bin', version1(1))]:
    with open(name, 'wb') as f:
        f.write(data)
