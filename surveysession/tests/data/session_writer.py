#!/usr/bin/python3
"""Writes a survey session file from a JSON description (stdin) to argv[1].

Built from the session file table on its own, without the C++ writer:
little-endian values, the class library's counted strings and string-array
counts, PRIORITY records of 264 bytes, main lines of 312 bytes, 64-bit
line-file times in the order of a 17-bucket hash map (newest first within a
bucket), and the records of the settings objects.
"""
import json
import struct
import sys


def i32(v):
    return struct.pack('<i', v)


def u32(v):
    return struct.pack('<I', v)


def u16(v):
    return struct.pack('<H', v)


def f64(v):
    return struct.pack('<d', v)


def f32(v):
    return struct.pack('<f', v)


def text(s):
    b = s.encode('latin-1')
    n = len(b)
    if n < 255:
        head = bytes([n])
    elif n < 0xFFFE:
        head = b'\xff' + u16(n)
    else:
        head = b'\xff' + u16(0xFFFF) + u32(n)
    return head + b


def count(n):
    return u16(n) if n < 0xFFFF else u16(0xFFFF) + u32(n)


def fixed(s, size):
    b = s.encode('latin-1')
    assert len(b) < size
    return b + bytes(size - len(b))


def systemtime(t):  # year, month, day of week, day, hour, minute, second, ms
    return b''.join(u16(v) for v in t)


def replay_time(t):  # stored day, day of week, hour, ms, minute, month, second, year
    if t is None:
        return bytes(16)
    year, month, dow, day, hour, minute, second, ms = t
    return b''.join(u16(v) for v in (day, dow, hour, ms, minute, month, second, year))


def section(s):
    return i32(3) + b''.join(f64(v) for v in s['values']) + i32(s['flags'])


def line(l):
    out = i32(5) + text(l['file']) + text(l['name'])
    out += i32(l['kind']) + i32(l['record']) + i32(l['attribute']) + u32(l['flags'])
    out += i32(len(l['sections'])) + b''.join(section(s) for s in l['sections'])
    return out + f64(l['search'])


def backup(b):
    out = i32(3) + i32(b['method']) + i32(b['type']) + i32(b['verbose']) + text(b['folder']) + i32(b['flag'])
    return out + b''.join(text(f) for f in b['folders'])


def auto_survey(a):
    out = i32(4) + b''.join(i32(v) for v in a['ints'])  # type .. StopMP (11 values)
    out += systemtime(a['start']) + systemtime(a['stop'])
    out += b''.join(i32(v) for v in a['tail'])  # offtrack .. extra value (9 values)
    out += backup(a['backup']) + i32(a['heading']) + i32(a['areaflags']) + i32(len(a['rules']))
    for r in a['rules']:
        out += i32(r['what']) + i32(r['when']) + i32(r['else']) + i32(r['option']) + f64(r['parameter'])
        out += i32(r['id']) + text(r['file']) + text(r['line'])
    return out


def fix_def(f):
    return i32(1) + b''.join(i32(v) for v in f['ints']) + b''.join(f64(v) for v in f['doubles']) + u32(f['flags'])


def bucket(name):
    h = 0
    for c in name.encode('latin-1'):
        c = c - 256 if c > 127 else c
        h = (h * 33 + c) & 0xFFFFFFFF
    return h % 17


def line_files(files):
    order = []
    for b in range(17):
        order += [f for f in reversed(files) if bucket(f[0]) == b]
    out = i32(len(files))
    for name, time in order:
        out += text(name) + struct.pack('<q', time)
    return out


def main_line(m):
    out = i32(m['kind']) + fixed(m['file'], 256) + i32(m['record']) + fixed(m['label'], 15) + b'\0'
    return out + i32(m['wing']) + f32(m['offset']) + bytes(12) + bytes(4) + f64(0.0)


def terrain(t):
    return i32(1) + i32(t['type']) + text(t['file']) + text(t['description']) + i32(t['layer']) + \
        i32(t['property']) + f64(t['manual'])


def session(s):
    version, blocks = s['version'], s['blocks']
    out = i32(version) + u32(blocks)
    if blocks & 2:
        out += i32(s['options']) + i32(s['sequence']) + text(s['userformat']) + auto_survey(s['autosurvey'])
    if blocks & 4:
        c = s['closure']
        out += fix_def(s['fixdef']) + i32(1) + i32(c[0]) + i32(c[1]) + u32(c[2])
    if blocks & 1:
        out += i32(len(s['lines'])) + b''.join(line(l) for l in s['lines'])
        out += i32(len(s['selection']))
        for index, name, record in s['selection']:
            out += i32(index) + fixed(name, 256) + i32(record)
        out += line_files(s['linefiles'])
        out += count(len(s['mru'])) + b''.join(text(m) for m in s['mru'])
        out += i32(len(s['mainlines'])) + b''.join(main_line(m) for m in s['mainlines'])
        out += i32(s['maxwing'])
        out += i32(len(s['winglines'])) + b''.join(line(l) for l in s['winglines'])
        out += i32(len(s['terrains'])) + b''.join(terrain(t) for t in s['terrains'])
    if blocks & 8:
        r = s['replay']
        out += i32(1) + b''.join(i32(v) for v in r['ints']) + replay_time(r['from']) + replay_time(r['to'])
        out += i32(r['flags'])
    if version >= 6:
        out += i32(s['storagename'])
    if version >= 7:
        out += i32(s['counter']) + bytes(12)
    return out


if __name__ == '__main__':
    description = json.load(sys.stdin)
    with open(sys.argv[1], 'wb') as f:
        f.write(session(description))
