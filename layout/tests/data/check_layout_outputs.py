#!/usr/bin/python3
"""Checks the outputs of the layout evaluation end-to-end test.

Usage: check_layout_outputs.py ascii_file expected.json

The expected file gives the field index of the easting, northing and grid
depth columns, the grid origin and bin size, the depths written per bin
and, when present, the positions to check against pyproj.
"""
import json
import sys

import crcmod

# The record CRC-32: reflected 0x04C11DB7, register starting at 0, no final
# inversion (unlike the common CRC-32).
crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)


def fail(message):
    print(message)
    sys.exit(1)


def main():
    ascii_path, expected_path = sys.argv[1], sys.argv[2]
    expected = json.load(open(expected_path))
    data = open(ascii_path, 'rb').read()
    lines = data.split(b'\r\n')
    if lines[-1] != b'':
        fail('the file does not end in CR LF')
    lines = lines[:-1]
    header_lines = expected['header_lines']
    header, records = lines[:header_lines], lines[header_lines:]
    if not header[0].startswith(b'Layout  = '):
        fail('no layout line in the header: %r' % header[0])
    if len(records) != expected['records']:
        fail('%d records, expected %d' % (len(records), expected['records']))
    depths = {(d[0], d[1]): d[2] for d in expected['depths']}
    ox, oy, size = expected['grid_origin'][0], expected['grid_origin'][1], expected['bin_size']
    positions = expected.get('positions')
    if positions:
        import pyproj
        transformer = pyproj.Transformer.from_crs(expected['source_crs'], 'EPSG:4326', always_xy=True)
    checked_depths = 0
    for number, record in enumerate(records):
        star = record.rfind(b'*')
        if star < 0:
            fail('record %d has no checksum' % number)
        body, text = record[:star], record[star + 1:]
        start = 1 if body.startswith(b'#') else 0
        if b'%08X' % crc32(body[start:]) != text:
            fail('record %d: checksum %s, expected %08X' % (number, text, crc32(body[start:])))
        fields = body.decode('cp1252').split(';')
        easting = float(fields[expected['easting_field']])
        northing = float(fields[expected['northing_field']])
        column, row = int((easting - ox) // size), int((northing - oy) // size)
        depth_text = fields[expected['depth_field']]
        if (column, row) in depths:
            if abs(float(depth_text) - depths[(column, row)]) > 0.005:
                fail('record %d: depth %s, expected %s' % (number, depth_text, depths[(column, row)]))
            checked_depths += 1
        elif depth_text not in ('', 'N/A'):
            try:
                float(depth_text)
                fail('record %d: a depth %s where none was written' % (number, depth_text))
            except ValueError:
                pass
        if positions:
            lon, lat = transformer.transform(easting, northing)
            got_lat = float(fields[expected['latitude_field']])
            got_lon = float(fields[expected['longitude_field']])
            # 1 mm is about 9e-9 degrees of latitude.
            if abs(got_lat - lat) > 9e-9 or abs(got_lon - lon) > 9e-9 / max(0.1, abs(__import__('math').cos(lat / 57.29577951308232))):
                fail('record %d: position %.9f %.9f, pyproj %.9f %.9f' % (number, got_lat, got_lon, lat, lon))
    fixed = expected.get('fixed_node')
    if fixed:
        import pyproj
        # Geocentric on the survey datum, through the seven parameters, to
        # WGS 84 degrees.
        to_wgs84 = pyproj.Transformer.from_pipeline(
            '+proj=pipeline +step +proj=helmert ' + expected['helmert'] +
            ' +convention=position_vector +step +inv +proj=cart +ellps=WGS84'
            ' +step +proj=unitconvert +xy_in=rad +xy_out=deg')
        lon, lat = to_wgs84.transform(fixed[0], fixed[1], fixed[2])[:2]
        if abs(lat - fixed[3]) > 9e-9 or abs(lon - fixed[4]) > 1.5e-8:
            fail('fixed node: %.10f %.10f, pyproj %.10f %.10f' % (fixed[3], fixed[4], lat, lon))
    if checked_depths != expected['depth_records']:
        fail('%d records with depths, expected %d' % (checked_depths, expected['depth_records']))
    print('ok')


main()
