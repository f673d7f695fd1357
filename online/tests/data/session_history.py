#!/usr/bin/python3
# An independent reader and writer of the controller's session history
# archive, built from its byte table. "read <file>" prints a canonical text;
# "write <file>" stores the fixed sample history.
import struct
import sys


class Reader:
    def __init__(self, data):
        self.d, self.p = data, 0

    def take(self, fmt):
        v = struct.unpack_from('<' + fmt, self.d, self.p)
        self.p += struct.calcsize('<' + fmt)
        return v if len(v) > 1 else v[0]

    def text(self):
        n = self.take('B')
        if n == 0xFF:
            n = self.take('H')
            if n == 0xFFFF:
                n = self.take('I')
        s = self.d[self.p:self.p + n].decode('cp1252')
        self.p += n
        return s


def text(s):
    b = s.encode('cp1252')
    if len(b) < 255:
        return struct.pack('<B', len(b)) + b
    if len(b) < 0xFFFE:
        return b'\xff' + struct.pack('<H', len(b)) + b
    return b'\xff\xff\xff' + struct.pack('<I', len(b)) + b


def read_event(r):
    assert r.take('i') == 0
    time = r.take('8H')
    number = r.take('i')
    values = r.take('6d')
    r.take('2d')
    return '%s/%d/%s' % (','.join(map(str, time)), number, ','.join('%g' % v for v in values))


def read_history(r):
    out = []
    assert r.take('i') == 0
    out.append('flags %d' % r.take('i'))
    assert r.take('i') == 0
    rows = r.take('15d')
    speeds = r.take('2d')
    out.append('stats %s %s %d' % (' '.join('%g' % v for v in rows), ' '.join('%g' % v for v in speeds), r.take('i')))
    assert r.take('i') == 0
    out.append('colors %s' % ' '.join(map(str, r.take('4i'))))
    lines = []
    for _ in range(r.take('i')):
        key = r.text()
        assert r.take('i') == 0
        assert r.take('i') == 0
        number = r.take('i')
        name, second = r.text(), r.text()
        attribute, kind, colour, flags = r.take('4i')
        entry = ['line %s|%d|%s|%s|%d|%d|%d|%d' % (key, number, name, second, attribute, kind, colour, flags)]
        for _ in range(r.take('i')):
            assert r.take('i') == 0
            n1, k, n2 = r.take('3i')
            start, end = read_event(r), read_event(r)
            texts = [r.text() for _ in range(6)]
            entry.append(' run %d %d %d %s %s %s' % (n1, k, n2, start, end, '|'.join(texts)))
        lines.append('\n'.join(entry))
    out.extend(sorted(lines))
    assert r.p == len(r.d), 'trailing bytes'
    return '\n'.join(out) + '\n'


def event(time, number, values):
    return struct.pack('<i8Hi6d2d', 0, *time, number, *values, 0.0, 0.0)


def sample():
    b = struct.pack('<ii', 0, 1)
    b += struct.pack('<i15d2di', 0, *[float(i) for i in range(15)], 4.5, 5.5, 1)
    b += struct.pack('<i4i', 0, -1, 20, 3, -1)
    lines = [('7 B A', 0, 'A', 'B', 7, 2, 9, 1, [(1, 1, 2, (2024, 3, 0, 5, 6, 7, 8, 0), 100.0, 200.0, 'x')]),
             ('8 F L2', 0, 'L2', 'F', 8, 0, 3, 4, [(0, 0, 0, (0,) * 8, 0.0, 0.0, ''),
                                                   (2, 4, 3, (2024, 3, 0, 5, 6, 8, 0, 0), 1.0, 2.0, 'y')])]
    b += struct.pack('<i', len(lines))
    for key, number, name, second, attribute, kind, colour, flags, runs in lines:
        b += text(key) + struct.pack('<ii', 0, 0) + struct.pack('<i', number) + text(name) + text(second)
        b += struct.pack('<4i', attribute, kind, colour, flags) + struct.pack('<i', len(runs))
        for n1, k, n2, time, c1, c2, t in runs:
            b += struct.pack('<i3i', 0, n1, k, n2)
            b += event(time, 5, (c1, c2, 0, 0, 0, 0)) + event(time, 6, (c1 + 10, c2 + 10, 1, 2, 3, 4))
            b += b''.join(text(s) for s in (t, '', '', '', '', 'last'))
    return b


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        sys.stdout.write(read_history(Reader(open(sys.argv[2], 'rb').read())))
    else:
        open(sys.argv[2], 'wb').write(sample())
