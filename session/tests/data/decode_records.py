#!/usr/bin/python3
"""Independent reader of the byte records, written from their byte tables.

Usage: decode_records.py KIND FILE. Prints one "name=value" line per field
and "end" when every byte was consumed.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize('<' + fmt)
        values = struct.unpack_from('<' + fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]

    def text32(self):
        n = self.take('I')
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        return raw.decode('latin-1')

    def counted(self):
        n = self.take('B')
        if n == 0xFF:
            n = self.take('H')
            if n == 0xFFFF:
                n = self.take('I')
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        return raw.split(b'\0')[0].decode('latin-1')

    def raw(self, n):
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        return raw


def out(name, value):
    if isinstance(value, float):
        value = repr(value)
    print(f"{name}={value}")


def tide_settings(r):
    out('version', r.take('i'))
    for i in range(r.take('I')):
        kind = r.take('i')
        p = f's{i}.'
        out(p + 'kind', kind)
        assert r.take('i') == 1
        out(p + 'name', r.text32())
        out(p + 'id', r.take('I'))
        own = r.take('i')
        out(p + 'version', own)
        if kind in (1, -2, 2):
            integer, real, enabled, timeout = r.take('ifBf')
            out(p + 'integer', integer)
            out(p + 'real', real)
            out(p + 'timeout_enabled', enabled)
            out(p + 'timeout', timeout)
            if kind == 2:
                out(p + 'second_integer', r.take('I'))
            n = r.take('I')
            out(p + 'sources', [r.take('I') for _ in range(n)])
        elif kind == -3:
            fields = r.take('iffiBfi')
            out(p + 'computed', list(fields))
    for i in range(r.take('I')):
        kind = r.take('i')
        p = f'src{i}.'
        out(p + 'kind', kind)
        assert r.take('i') == 1
        out(p + 'id', r.take('I'))
        own = r.take('i')
        if kind == 2:
            out(p + 'node', r.take('I'))
            out(p + 'path', r.text32())
        else:
            out(p + 'observation', r.take('I'))
            cv, ce, lo, hi = r.take('iBdd')
            out(p + 'clipping', [cv, ce, lo, hi])
            fv, fe, fi, fr = r.take('iBid')
            out(p + 'filtering', [fv, fe, fi, fr])


def strategy_result(r, p=''):
    fields = r.take('iidIIiidddii')
    names = ['version', 'day', 'seconds', 'node', 'strategy', 'integer', 'status', 'reference', 'tide',
             'third', 'closest', 'second']
    for n, v in zip(names, fields):
        out(p + n, v)
    out(p + 'further', list(r.take('dddd')))
    out(p + 'second_time', list(r.take('id')))
    out(p + 'gauge_sources', list(r.take('II')))


def strategy_results(r):
    out('version', r.take('i'))
    for i in range(r.take('I')):
        start = r.pos
        strategy_result(r, f'r{i}.')
        out(f'r{i}.size', r.pos - start)


def velocity_profile(r):
    version = r.take('B')
    out('version', version)
    out('id', r.take('i'))
    out('time_lat_lon', list(r.take('ddd')))
    out('reals', list(r.take('dd')))
    out('integers', list(r.take('ii')))
    out('name', r.counted())
    out('extras', list(r.take('dddd')))
    for i in range(r.take('i')):
        v, flags = r.take('BB')
        out(f'sample{i}', [v, flags] + list(r.take('ddddddd')))
    out('second_text', r.counted())


def time16(r):
    version, day, seconds = r.take('iid')
    return [version, day, seconds]


def catenary(r, p):
    assert r.take('B') == 1
    out(p + 'id', r.take('i'))
    assert r.take('B') == 1
    method, code = r.take('ii')
    out(p + 'status', [method, code, r.text32(), r.text32(), r.take('d'), time16(r), r.take('i')])
    for i in range(r.take('I')):
        x, y, z, clearance, flags = r.take('ffffB')
        r.raw(7)
        tension, integer = r.take('di')
        r.raw(4)
        out(p + f'v{i}', [x, y, z, clearance, flags, tension, integer])


def position(r, p):
    assert r.take('B') == 1
    i1, i2, x, y, z = r.take('iiddd')
    r.raw(56)
    d88, d96 = r.take('dd')
    reserved, day, seconds = r.take('iid')
    out(p + 'position', [i1, i2, x, y, z, d88, d96, reserved, day, seconds])


def anchor_results(r):
    out('version', r.take('B'))
    out('integer1', r.take('I'))
    out('time', time16(r))
    for i in range(r.take('I')):
        position(r, f'rig{i}.')
    for i in range(r.take('I')):
        p = f'anchor{i}.'
        assert r.take('B') == 1
        out(p + 'id', r.take('i'))
        out(p + 'name', r.text32())
        out(p + 'mode_integer1', list(r.take('ii')))
        position(r, p + '1.')
        position(r, p + '2.')
        out(p + 'length', r.take('d'))
        out(p + 'time', time16(r))
        catenary(r, p + 'cat.')
        out(p + 'tug', r.take('i'))
        out(p + 'second_text', r.text32())
        position(r, p + '3.')
        catenary(r, p + 'work.')
        out(p + 'third_text', r.text32())
    for i in range(r.take('I')):
        p = f'tug{i}.'
        assert r.take('B') == 1
        out(p + 'id_integer1', list(r.take('ii')))
        position(r, p)
        out(p + 'length', r.take('d'))
        catenary(r, p + 'cat.')
        out(p + 'real1', r.take('d'))
        catenary(r, p + 'second.')
        out(p + 'text', r.text32())
    out('reals', list(r.take('dd')))


def monitor_settings(r):
    assert r.take('i') == 1
    for i in range(r.take('I')):
        kind = r.take('i')
        p = f'm{i}.'
        assert r.take('i') == 1
        out(p + 'type', kind)
        out(p + 'name', r.text32())
        out(p + 'id', r.take('i'))
        assert r.take('i') == 1
        if kind == 6:
            out(p + 'references', list(r.take('ii')))
            out(p + 'path', r.text32())
            out(p + 'table', [list(r.take('dd')) for _ in range(r.take('I'))])
        else:
            reference, real = r.take('id')
            out(p + 'reference_real', [reference, real])
            out(p + 'path', r.text32())
            out(p + 'rest', list(r.take('iHi')))


def texts(r):
    return [r.text32() for _ in range(r.take('I'))]


def monitor_results(r):
    assert r.take('i') == 1
    for i in range(r.take('I')):
        kind = r.take('i')
        p = f'm{i}.'
        assert r.take('i') == 1
        out(p + 'type', kind)
        out(p + 'id_valid', list(r.take('iB')))
        out(p + 'time', list(r.take('8H')))
        out(p + 'texts', [texts(r), texts(r), texts(r)])
        assert r.take('i') == 1
        if kind == 6:
            out(p + 'points', list(r.take('6d')))
            out(p + 'area', [list(r.take('dd')) for _ in range(r.take('I'))])
        else:
            out(p + 'positions', list(r.take('9d')))
            out(p + 'values', list(r.take('3d')))


def adcp_results(r):
    assert r.take('i') == 1
    for i in range(r.take('I')):
        record = r.raw(152)
        key, system = struct.unpack_from('<ii', record, 20)
        cells = struct.unpack_from('<i', record, 36)[0]
        out(f'r{i}', [record[0], key, system, cells, struct.unpack_from('<d', record, 48)[0]])
        for c in range(cells):
            cell = r.raw(48)
            out(f'r{i}.c{c}', [cell[0], struct.unpack_from('<i', cell, 4)[0], struct.unpack_from('<d', cell, 8)[0],
                               cell[40]])


def adcp_settings(r):
    assert r.take('i') == 1
    for i in range(r.take('I')):
        record = r.raw(80)
        key = struct.unpack_from('<i', record, 20)[0]
        out(f's{i}', [record[0], key, sum(record[1:20]) + sum(record[24:])])


def fixed(raw):
    return raw.split(b'\0')[0].decode('latin-1')


def project_settings(r):
    version = r.take('B')
    out('version', version)
    for name in ('alternate_root', 'carried', 'spare', 'template'):
        out(name, r.counted())
    out('local_mask', hex(r.take('I')))
    out('user', r.counted())
    out('user_valid', r.take('i'))
    out('options', list(r.take('13i')))
    out('texts', [fixed(r.raw(260)) for _ in range(3)])
    ranges = []
    for _ in range(35):
        kind, reserved, low, high = r.take('iidd')
        text = fixed(r.raw(260))
        ranges.append([kind, reserved, low, high, text, r.take('i')])
    out('range0', ranges[0])
    out('range34', ranges[34])
    out('survey_type', fixed(r.raw(260)))
    out('description', fixed(r.raw(2048)))
    if version >= 9:
        out('option14', r.take('i'))
    if version >= 10:
        out('project_block', list(r.take('4I')))
    if version >= 11:
        out('job', r.counted())


def pipe_position(r, name):
    assert r.take('B') == 1
    raw = r.raw(136)
    x, y, z = struct.unpack_from('<ddd', raw, 8)
    dx, kp = struct.unpack_from('<dd', raw, 120)
    out(name, [x, y, z, dx, kp])


def pipe_results(r):
    out('version', r.take('B'))
    out('integer1', r.take('I'))
    out('time', time16(r))
    for name in ('touchdown', 'flop_forward', 'position3', 'position4'):
        pipe_position(r, name)
    out('text', r.text32())
    out('reals', list(r.take('4d')))
    catenary(r, 'cat.')
    out('block1_nonzero', sum(1 for b in r.raw(128) if b))
    for name in ('position5', 'position6', 'position7'):
        pipe_position(r, name)
    block = r.raw(320)
    out('computation', [list(struct.unpack_from('<8i', block, 0)), list(struct.unpack_from('<6d', block, 40)),
                        list(struct.unpack_from('<4d', block, 168)), struct.unpack_from('<i', block, 312)[0]])
    out('tension_nonzero', sum(1 for b in r.raw(136) if b))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, 'rb') as f:
        data = f.read()
    r = Reader(data)
    {'tide_settings': tide_settings, 'strategy_result': strategy_result, 'strategy_results': strategy_results,
     'velocity_profile': velocity_profile, 'anchor_results': anchor_results,
     'monitor_settings': monitor_settings, 'monitor_results': monitor_results, 'adcp_results': adcp_results,
     'pipe_results': pipe_results,
     'adcp_settings': adcp_settings, 'project_settings': project_settings}[kind](r)
    print('end' if r.pos == len(data) else f'left={len(data) - r.pos}')


main()
