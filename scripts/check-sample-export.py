#!/usr/bin/python3
"""Independent check of the demo export (scripts/run-sample-export.sh).

Reads the generator's manifest and Tarnik's outputs and checks, with tools
that share no code with the program: NMEA checksums recomputed, time
triggers on multiples of the interval over the recorded span, values equal
to the recorded ones (grid coordinates through pyproj), the KML through
xmllint and ogrinfo, the OGP files' record field counts with their unit
codes looked up in PROJ's proj.db, and the P1/11 positions against the
recorded node results (geographic coordinates through pyproj), the
fields each demo layout must fill, the survey layout's main line, KPs and
corrected depths, the sounder's, multibeam's and profiler's transducer
positions against the recorded results of the node they stand on (through
pyproj), the chart heights of the survey layout and of the P1/11
positions (the chart datum's geoid through PROJ's cct), the P2/11 depth records and the P1/11 error ellipses
(numpy, scipy). A survey kept in another unit (the manifest's
"metres_per_unit"; its own values are metres) must give every length in
that unit, and the lengths a layout asks for in metres in metres; given
the same survey kept in metres (--against METRE_PROJECT), every numeric
field of every output record is compared with it: lengths scaled by the
unit, everything else (angles, kilometre posts, counts) the same.

The same comparison for a live program's output of one layout (its log
file, or its datagrams one after another), run with the same feeds in a
survey kept in a unit of METRES_PER_UNIT metres and in one kept in metres:

    check-sample-export.py PROJECT [--against METRE_PROJECT]
    check-sample-export.py --live LAYOUT OUTPUT METRE_OUTPUT METRES_PER_UNIT
"""
import glob
import json
import re
import os
import sqlite3
import subprocess
import sys
from functools import reduce

import pyproj

failures = []


def per_unit(manifest):
    """Metres per survey unit: lengths in the survey unit are the
    manifest's metres divided by it."""
    return manifest.get("metres_per_unit", 1.0)


def check(condition, message):
    if not condition:
        failures.append(message)


class Clock:
    """Seconds since the start of the recording's first day from the times
    of day of records in time order: a survey longer than a day, or one
    that runs past midnight, goes on into the next days."""

    def __init__(self):
        self.days = 0
        self.last = None

    def seconds(self, hms):
        h, m, s = hms.split(":")[-3:]
        t = int(h) * 3600 + int(m) * 60 + float(s)
        if self.last is not None and t < self.last - 43200:
            self.days += 1
        self.last = t
        return t + 86400 * self.days


def ascii_files(project):
    """The position export: one file a day (its name carries the date)."""
    return sorted(f for f in glob.glob(os.path.join(project, "Export", "*.txt"))
                  if not f.endswith(("_session.txt", "_beams.txt", "_survey.txt")))


def nmea_ok(line):
    body, _, checksum = line[1:].rpartition("*")
    return f"{reduce(lambda a, c: a ^ c, body.encode('cp1252'), 0):02X}" == checksum


def check_ascii(project, manifest):
    files = ascii_files(project)
    check(len(files) >= 1, "no ASCII output")
    lines = []
    for name in files:
        with open(name, "rb") as f:
            data = f.read().split(b"\r\n")
        check(data[-1] == b"", f"{name} does not end with CR LF")
        lines += [l.decode("cp1252") for l in data[:-1]]
    clock = Clock()
    samples = manifest["samples"]
    check(len(lines) == len(samples), f"{len(lines)} records for {len(samples)} seconds recorded")
    utm = pyproj.Transformer.from_crs("EPSG:4326", f"EPSG:326{manifest['utm_zone']}", always_xy=True)
    for number, (line, sample) in enumerate(zip(lines, samples), 1):
        check(line.startswith("$KVPOS,") and nmea_ok(line), f"record {number}: bad NMEA checksum: {line}")
        fields = line[len("$KVPOS,"):line.rindex("*")].split(",")
        check(len(fields) == 6, f"record {number}: {len(fields)} fields")
        if len(fields) != 6:
            continue
        seconds = sample[0]
        hms = fields[0].split(" ")[1]
        t = clock.seconds(hms)
        check(abs(t - seconds) < 1e-6, f"record {number}: trigger {hms} is not at {seconds} s")
        check(abs(t % manifest["interval"]) < 1e-9, f"record {number}: trigger {hms} off the interval")
        lat, lon, east, north, depth = (float(x) for x in fields[1:])
        check(abs(lat - sample[1]) < 5e-9 and abs(lon - sample[2]) < 5e-9,
              f"record {number}: position {lat} {lon} recorded {sample[1]} {sample[2]}")
        e, n = (v / per_unit(manifest) for v in utm.transform(sample[2], sample[1]))
        check(abs(east - e) < 0.011 and abs(north - n) < 0.011,
              f"record {number}: grid {east} {north}, pyproj {e:.3f} {n:.3f}")
        expected = sample[4] / per_unit(manifest)
        check(abs(depth - expected) < 0.0051, f"record {number}: depth {depth}, recorded {expected}")
    first, last = samples[0][0], samples[-1][0]
    check(abs(first % manifest["interval"]) < 1e-9 and last - first == (len(samples) - 1) * manifest["interval"],
          "the recorded span is not covered")


def check_kml(project, manifest):
    files = glob.glob(os.path.join(project, "Export", "*.kml"))
    check(len(files) == 1, f"one KML output expected, found {files}")
    if not files:
        return
    # --huge: a long survey's track is one coordinates text of many
    # megabytes, which KML readers (ogrinfo among them) take.
    xml = subprocess.run(["xmllint", "--noout", "--huge", files[0]], capture_output=True, text=True)
    check(xml.returncode == 0, f"xmllint: {xml.stderr}")
    info = subprocess.run(["ogrinfo", "-ro", "-al", files[0]], capture_output=True, text=True)
    check(info.returncode == 0, f"ogrinfo: {info.stderr}")
    strings = [l for l in info.stdout.splitlines() if l.strip().startswith("LINESTRING")]
    check(len(strings) == 1, f"{len(strings)} line strings in the KML")
    if strings:
        points = strings[0].strip()[len("LINESTRING Z ("):-1].split(",")
        check(len(points) == len(manifest["samples"]), f"{len(points)} KML points")
        # Every point the recorded longitude, latitude and height, the
        # height in metres whatever the survey's unit.
        for number, (point, sample) in enumerate(zip(points, manifest["samples"]), 1):
            values = point.split()
            good = len(values) == 3 and all(re.fullmatch(r"-?[0-9.]+(e-?[0-9]+)?", v) for v in values)
            check(good and abs(float(values[0]) - sample[2]) < 1e-6 and abs(float(values[1]) - sample[1]) < 1e-6
                  and abs(float(values[2]) - sample[3]) < 0.0051,
                  f"KML point {number}: {point!r}, recorded {sample[2]} {sample[1]} {sample[3]:.3f}")


def unit_codes_known(codes):
    with sqlite3.connect("/usr/share/proj/proj.db") as db:
        for code in codes:
            row = db.execute("SELECT 1 FROM unit_of_measure WHERE auth_name='EPSG' AND code=?", (code,)).fetchone()
            check(row is not None, f"unit code {code} is not in proj.db")


def check_ogp(project, extension, data_records, name=None, headed=True):
    files = glob.glob(os.path.join(project, "Export", name or ("*." + extension)))
    if not files:
        return False
    with open(files[0], "rb") as f:
        text = f.read().decode("cp1252")
    check(text.endswith("\r\n"), f"{files[0]}: records do not end with CR LF")
    lines = text.split("\r\n")[:-1]
    counts = {
        "OGP": 9, "HC,0,1,0": 9, "HC,0,2,0": 10, "HC,0,3,0": 9, "HC,0,4,0": 6, "HC,1,0,0": 9,
        "HC,1,1,0": 19, "HC,1,2,0": 12, "HC,2,0,0": 10, "HC,2,1,0": 10,
    }
    for line in lines:
        key = next((k for k in counts if line.startswith(k + ",")), None)
        if key:
            check(len(line.split(",")) == counts[key], f"{key}: {len(line.split(','))} fields: {line}")
    units = [l.split(",")[-1].strip() for l in lines if l.startswith("HC,1,1,0,")]
    unit_codes_known([u for u in units if u.isdigit()])
    check(not headed or lines[0].startswith("OGP,OGP P"), f"{files[0]}: no file identification record")
    found = 0
    for prefix, fields in data_records.items():
        records = [l for l in lines if l.startswith(prefix)]
        found += len(records)
        allowed = fields if isinstance(fields, tuple) else (fields,)
        for r in records:
            check(len(r.split(",")) in allowed, f"{prefix}: {len(r.split(','))} fields: {r}")
    check(found > 0, f"{files[0]}: no data records")
    return True


def check_position_records(project, manifest):
    """The P2/11 position records of the GNSS, one per trigger: latitude,
    longitude and height all on WGS 84 (the survey datum is WGS 84: the
    recorded values), the height in the survey unit."""
    with open(os.path.join(project, "Export", "Sample.p211"), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    records = [l.split(",") for l in lines if l.startswith("T2,5,5,0,")]
    samples = manifest["samples"]
    check(len(records) == len(samples), f"{len(records)} P2/11 position records")
    f = per_unit(manifest)
    for number, (fields, sample) in enumerate(zip(records, samples), 1):
        lat, lon, height = (float(v) for v in fields[5:8])
        check(abs(lat - sample[1]) < 5e-9 and abs(lon - sample[2]) < 5e-9 and abs(height - sample[3] / f) < 0.0051,
              f"position record {number}: {lat} {lon} {height}, recorded {sample[1]} {sample[2]} {sample[3] / f:.2f}")


def check_observations(project, manifest):
    """The gyro's heading (observation 10000001, 45 + 0.01 per second) in the
    P2/11 observation records, one per trigger."""
    with open(os.path.join(project, "Export", "Sample.p211"), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    records = [l.split(",") for l in lines if l.startswith("T2,5,4,0,10000001,")]
    check(len(records) == len(manifest["samples"]), f"{len(records)} heading observation records")
    for number, fields in enumerate(records):
        check(len(fields) == 8, f"heading record {number + 1}: {len(fields)} fields")
        recorded = (45.0 + 0.01 * number) % 360.0
        check(abs(float(fields[5]) - recorded) < 0.0051,
              f"heading record {number + 1}: {fields[5]}, recorded {recorded:.2f}")


def chart_heights(manifest, results):
    """The chart-datum heights of recorded node results (time, node, grid
    easting, northing, ellipsoidal height): the height less the chart
    datum's offset, which is the geoid height of the grid the chart datum's
    geoid model names (PROJ's cct on the same grid, at the position pyproj
    gives for the grid coordinates) plus the chart datum's fixed offset."""
    datum = manifest["chart_datum"]
    check(datum["level_model"] == 1000, f"the chart datum names level model {datum['level_model']}, not none")
    utm = pyproj.Transformer.from_crs(f"EPSG:326{manifest['utm_zone']}", "EPSG:4326", always_xy=True)
    lines = []
    for result in results:
        longitude, latitude = utm.transform(result[2], result[3])
        lines.append(f"{longitude:.10f} {latitude:.10f} {result[4]:.6f}")
    cct = subprocess.run(["cct", "-d", "6", "+proj=vgridshift", f"+grids={datum['geoid_grid']}"],
                         input="\n".join(lines) + "\n", capture_output=True, text=True)
    check(cct.returncode == 0, f"cct: {cct.stderr}")
    heights = [float(l.split()[2]) - datum["fixed_offset"] for l in cct.stdout.splitlines() if l.strip()]
    check(len(heights) == len(results), f"cct gave {len(heights)} heights for {len(results)} positions")
    return heights if len(heights) == len(results) else [float("nan")] * len(results)


def check_positions(project, manifest):
    """The P1/11 position records: one per recorded node result, at its time,
    with the computation's grid position and its geographic coordinates on
    the survey datum and on WGS 84 (pyproj's inverse of the grid); the
    heights of the survey's CRSs on its chart datum, the WGS 84 height
    ellipsoidal (the survey datum is WGS 84)."""
    with open(os.path.join(project, "Export", "Sample.p111"), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    records = [l.split(",") for l in lines if l.startswith("P1,")]
    results = manifest["node_results"]
    check(len(records) == len(results), f"{len(records)} position records, {len(results)} node results")
    utm = pyproj.Transformer.from_crs(f"EPSG:326{manifest['utm_zone']}", "EPSG:4326", always_xy=True)
    charts = chart_heights(manifest, results)
    f = per_unit(manifest)
    clock = Clock()
    for number, (fields, result, chart) in enumerate(zip(records, results, charts), 1):
        time, node = fields[7], int(fields[8])
        check(abs(clock.seconds(time) - result[0]) < 0.006 and node == result[1],
              f"P1 record {number}: {time} node {node}, recorded {result[0]} node {result[1]}")
        east, north = (float(v) for v in fields[12:14])
        check(abs(east - result[2] / f) < 0.0051 and abs(north - result[3] / f) < 0.0051,
              f"P1 record {number}: grid {east} {north}, recorded {result[2] / f:.3f} {result[3] / f:.3f}")
        for at in (14, 17):
            check(abs(float(fields[at]) - chart / f) < 0.0051 + 0.001 / f,
                  f"P1 record {number}: height {fields[at]}, chart height {chart / f:.3f} (recorded {result[4] / f:.3f})")
        check(abs(float(fields[20]) - result[4] / f) < 0.0051,
              f"P1 record {number}: WGS 84 height {fields[20]}, recorded {result[4] / f:.3f}")
        longitude, latitude = utm.transform(result[2], result[3])
        for at in (15, 18):
            check(abs(float(fields[at]) - latitude) < 2e-9 + 1e-9 and abs(float(fields[at + 1]) - longitude) < 3e-9,
                  f"P1 record {number}: {fields[at]} {fields[at + 1]}, pyproj {latitude:.9f} {longitude:.9f}")


def check_session(project, manifest):
    """The recording's facts every session_interval seconds over the hour."""
    path = os.path.join(project, "Export", "Sample_session.txt")
    check(os.path.exists(path), "no session output")
    if not os.path.exists(path):
        return
    with open(path, "rb") as f:
        lines = [l for l in f.read().decode("cp1252").split("\r\n") if l]
    interval = manifest["session_interval"]
    expected = int((manifest["end"] - manifest["start"]) // interval) + 1
    check(len(lines) == expected, f"session: {len(lines)} records, expected {expected}")
    vessel = manifest["vessel"]
    for number, line in enumerate(lines):
        check(line.startswith("$KVSES,"), f"session record {number + 1}: prefix: {line}")
        fields = line[len("$KVSES,"):].split(",")
        check(len(fields) == 6, f"session record {number + 1}: {len(fields)} fields: {line}")
        if len(fields) != 6:
            continue
        database, datum, mode, name, width, length = fields
        check(database.endswith(manifest["database"]), f"session record {number + 1}: database {database}")
        check(manifest["datum"] in datum, f"session record {number + 1}: datum {datum}")
        check(mode == manifest["fix_mode"], f"session record {number + 1}: fix mode {mode}")
        check(name == vessel["name"], f"session record {number + 1}: vessel {name}")
        f = per_unit(manifest)
        check(abs(float(width) - vessel["width"] / f) < 0.005 and abs(float(length) - vessel["length"] / f) < 0.005,
              f"session record {number + 1}: vessel extents {width} x {length}")


def transducer_results(manifest):
    """The recorded results of the node the sensors' transducers stand on,
    by their time to the second."""
    return {round(r[0]): r for r in manifest["node_results"] if r[1] == manifest["transducer_node"]}


def dms_degrees(text):
    """Degrees of an angle written as degrees;minutes;seconds and a
    hemisphere letter."""
    d, m, s = text[:-1].split(";")
    value = int(d) + int(m) / 60 + float(s) / 3600
    return -value if text[-1] in "SW" else value


def check_transducer(label, manifest, trigger, east=None, north=None, height=None, lat=None, lon=None):
    """A transducer's (or a node item's) position at a trigger against the
    transducer node's result at that time: the grid and the height in the
    survey unit, latitude and longitude through pyproj's inverse of the
    grid."""
    result = transducer_results(manifest).get(round(trigger))
    check(result is not None, f"{label}: no result of node {manifest['transducer_node']} at {trigger} s")
    if result is None:
        return
    f = per_unit(manifest)
    for name, got, want in (("easting", east, result[2] / f), ("northing", north, result[3] / f),
                            ("height", height, result[4] / f)):
        if got is not None:
            check(abs(float(got) - want) < 0.0051, f"{label}: transducer {name} {got}, recorded {want:.3f}")
    if lat is not None:
        utm = pyproj.Transformer.from_crs(f"EPSG:326{manifest['utm_zone']}", "EPSG:4326", always_xy=True)
        longitude, latitude = utm.transform(result[2], result[3])
        check(abs(dms_degrees(lat) - latitude) < 3e-9 and abs(dms_degrees(lon) - longitude) < 3e-9,
              f"{label}: transducer {lat} {lon}, pyproj {latitude:.9f} {longitude:.9f}")


def check_beams(project, manifest):
    """The multibeam's centre beam and the profiler's second cell at every
    ping, with the position of the node their transducers stand on."""
    path = os.path.join(project, "Export", "Sample_beams.txt")
    check(os.path.exists(path), "no beam output")
    if not os.path.exists(path):
        return
    with open(path, "rb") as f:
        lines = [l for l in f.read().decode("cp1252").split("\r\n") if l]
    pings = manifest["pings"]
    check(len(lines) == len(pings), f"beams: {len(lines)} records for {len(pings)} pings")
    clock = Clock()
    for number, (line, ping) in enumerate(zip(lines, pings), 1):
        check(line.startswith("$KVMBE,"), f"beam record {number}: prefix: {line}")
        fields = line[len("$KVMBE,"):].split(",")
        check(len(fields) == 11, f"beam record {number}: {len(fields)} fields: {line}")
        if len(fields) != 11:
            continue
        t = clock.seconds(fields[0].split(" ")[-1])
        check(abs(t % manifest["ping_interval"]) < 1e-9 and abs(ping[0] - t - 0.05) < 1e-6,
              f"beam record {number}: trigger {fields[0]} for the ping at {ping[0]}")
        ping_number, beam, intensity, lat, lon, ensemble, cell, depth, east, north = fields[1:]
        check(int(ping_number) == ping[1] and int(beam) == manifest["centre_beam"],
              f"beam record {number}: ping {ping_number} beam {beam}, recorded {ping[1]}")
        check(abs(float(intensity) - ping[2]) < 0.0051, f"beam record {number}: intensity {intensity}, recorded {ping[2]}")
        check(int(ensemble) == ping[3] and int(cell) == 2 and abs(float(depth) - ping[4]) < 0.0051,
              f"beam record {number}: ensemble {ensemble} cell {cell} depth {depth}, recorded {ping[3]} {ping[4]}")
        check_transducer(f"beam record {number}", manifest, t, lat=lat, lon=lon)
        check_transducer(f"beam record {number} (profiler)", manifest, t, east=east, north=north)


# The fields every record of a demo output must fill (neither empty nor "no
# data"): output file (a pattern), record prefix, and the fields by their
# index after the prefix.
FILLED = [
    ("Sample_2*.txt", "$KVPOS,", {0: "time", 1: "latitude", 2: "longitude", 3: "easting", 4: "northing",
                                  5: "depth"}),
    ("Sample_session.txt", "$KVSES,", {0: "database", 1: "datum", 2: "fix mode", 3: "vessel", 4: "width",
                                       5: "length"}),
    ("Sample_beams.txt", "$KVMBE,", {0: "time", 1: "ping", 2: "beam", 3: "intensity", 4: "transducer latitude",
                                     5: "transducer longitude", 6: "ensemble", 7: "cell", 8: "cell depth",
                                     9: "node easting", 10: "node northing"}),
    ("Sample_*_survey.txt", "$KVSRV,", {0: "time", 1: "main line", 2: "line name", 3: "KP", 4: "line offset",
                                        5: "computation", 6: "computation count", 7: "steered node",
                                        8: "node's computation", 9: "TPE XY", 10: "chart height",
                                        11: "corrected depth", 12: "transducer easting",
                                        13: "transducer northing", 14: "transducer height", 15: "roll",
                                        16: "pitch", 17: "heave", 18: "gyro heading"}),
    ("Sample.p111", "P1,", {1: "line name", 3: "fix number", 5: "index", 6: "time", 7: "node id",
                            8: "node name", 9: "computation", 11: "easting", 12: "northing", 13: "height",
                            14: "latitude", 15: "longitude", 16: "ellipsoidal height", 17: "WGS 84 latitude",
                            18: "WGS 84 longitude", 19: "WGS 84 height", 20: "semi-major axis", 21: "semi-minor axis",
                            22: "orientation", 23: "vertical error"}),
    ("Sample.p211", "T2,5,4,0,       2,", {0: "depth", 1: "time"}),
    ("Sample.p211", "T2,5,5,0,", {0: "system", 1: "latitude", 2: "longitude", 3: "height", 10: "time"}),
    ("Sample.p211", "T2,5,4,0,46000060,", {0: "pitch", 1: "motion time", 3: "roll id", 4: "roll", 7: "heave id",
                                           8: "heave"}),
    ("Sample_events.p211", "E2,1,0,0,", {2: "fix number", 3: "fix number", 4: "fix time"}),
]

def check_filled(project):
    for pattern, prefix, fields in FILLED:
        # The position export writes a file a day.
        files = sorted(glob.glob(os.path.join(project, "Export", pattern)))
        check(len(files) == 1 or (files and pattern == "Sample_2*.txt"), f"{pattern}: one output expected, found {files}")
        if not files:
            continue
        records = []
        for name in files:
            with open(name, "rb") as f:
                records += [l for l in f.read().decode("cp1252").split("\r\n") if l.startswith(prefix)]
        check(records, f"{pattern}: no {prefix} records")
        for number, record in enumerate(records, 1):
            values = record[len(prefix):].split("*")[0].split(",")
            for index, name in fields.items():
                value = values[index].strip() if index < len(values) else ""
                empty = value == "" or value.lower() in ("no data", "no_data", "nd")
                check(not empty, f"{pattern} record {number}: {name} is empty: {record}")


def check_survey(project, manifest):
    """The survey layout: the main line's name in the file name and the
    records, KPs growing along it, the depth corrected by the mean velocity
    of the bound profile, the sounder's transducer where its node's result
    puts it."""
    files = glob.glob(os.path.join(project, "Export", f"Sample_{manifest['main_line']}_survey.txt"))
    check(len(files) == 1, f"no survey output named after the main line: {files}")
    if not files:
        return
    with open(files[0], "rb") as f:
        records = [l[len("$KVSRV,"):].split(",") for l in f.read().decode("cp1252").split("\r\n") if l]
    interval = manifest["survey_interval"]
    expected = int((manifest["end"] - manifest["start"]) // interval) + 1
    check(len(records) == expected, f"survey: {len(records)} records, expected {expected}")
    samples = {round(s[0]): s for s in manifest["samples"]}
    mean = sum(v for _, v in manifest["profile"]) / len(manifest["profile"])
    ratio = mean / manifest["sounder_velocity"]
    kps = []
    clock = Clock()
    for number, fields in enumerate(records, 1):
        if len(fields) != 19:
            check(False, f"survey record {number}: {len(fields)} fields")
            continue
        check(fields[1] == manifest["main_line"] and fields[2] == manifest["main_line"],
              f"survey record {number}: main line {fields[1]} / {fields[2]}")
        trigger = clock.seconds(fields[0])
        check_transducer(f"survey record {number}", manifest, trigger, *fields[12:15])
        sample = samples.get(round(trigger))
        if sample:
            expected = sample[4] * ratio / per_unit(manifest)
            check(abs(float(fields[11]) - expected) < 0.0051,
                  f"survey record {number}: corrected depth {fields[11]}, expected {expected:.2f}")
        kps.append(float(fields[3]))
    check(all(b > a for a, b in zip(kps, kps[1:])), f"survey: KPs do not grow along the line: {kps}")


def check_chart_heights(project, manifest):
    """The survey layout's chart height of the steered node at each trigger:
    its latest result's chart height (`chart_heights`), within 1 mm beyond
    the printed decimals."""
    files = glob.glob(os.path.join(project, "Export", f"Sample_{manifest['main_line']}_survey.txt"))
    if len(files) != 1:
        return
    with open(files[0], "rb") as f:
        records = [l[len("$KVSRV,"):].split(",") for l in f.read().decode("cp1252").split("\r\n") if l]
    results = [r for r in manifest["node_results"] if r[1] == manifest["steered_node"]]
    checked = []
    clock = Clock()
    for number, fields in enumerate(records, 1):
        if len(fields) != 19:
            continue
        trigger = clock.seconds(fields[0])
        before = [r for r in results if r[0] <= trigger + 1e-6]
        check(before, f"survey record {number}: no steered-node result at or before {fields[0]}")
        if before:
            checked.append((number, fields[10], before[-1]))
    f = per_unit(manifest)
    charts = [c / f for c in chart_heights(manifest, [result for _, _, result in checked])]
    for (number, printed, result), expected in zip(checked, charts):
        decimals = len(printed.split(".")[1]) if "." in printed else 0
        try:
            value = float(printed)
        except ValueError:
            value = float("nan")
        check(abs(value - expected) <= 0.001 / f + 0.5 * 10 ** -decimals,
              f"survey record {number}: chart height {printed}, expected {expected:.4f} "
              f"(height {result[4] / f:.4f} less the chart datum's offset {result[4] / f - expected:.4f})")


def check_depths_and_ellipses(project, manifest):
    """P2/11 depth records of the echosounder (corrected by the profile) and
    P1/11 error ellipses from the computation's covariance's horizontal
    block and its vertical variance (95 %, three dimensions: scipy's
    chi-square quantile)."""
    import numpy
    from scipy.stats import chi2
    with open(os.path.join(project, "Export", "Sample.p211"), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    depths = [l.split(",") for l in lines if l.startswith("T2,5,4,0,       2,")]
    check(len(depths) == len(manifest["samples"]), f"{len(depths)} P2/11 depth records")
    mean = sum(v for _, v in manifest["profile"]) / len(manifest["profile"])
    f = per_unit(manifest)
    for number, (fields, sample) in enumerate(zip(depths, manifest["samples"]), 1):
        expected = sample[4] * mean / manifest["sounder_velocity"] / f
        check(abs(float(fields[5]) - expected) < 0.0051, f"depth record {number}: {fields[5]}, expected {expected:.2f}")
    c = manifest["node_covariance"]
    horizontal = numpy.array([[c[0], c[1]], [c[1], c[2]]])
    k = chi2.ppf(0.95, 3) ** 0.5
    minor, major = (k * v ** 0.5 / f for v in numpy.linalg.eigvalsh(horizontal))
    vertical = k * c[5] ** 0.5 / f
    with open(os.path.join(project, "Export", "Sample.p111"), "rb") as f:
        records = [l.split(",") for l in f.read().decode("cp1252").split("\r\n") if l.startswith("P1,")]
    # The horizontal ellipse (semi-major, semi-minor axis) and the vertical
    # error, as P1/11 readers take the record's error fields.
    for number, fields in enumerate(records, 1):
        got = [float(fields[i]) for i in (21, 22, 24)]
        check(abs(got[0] - major) < 0.0051 and abs(got[1] - minor) < 0.0051 and abs(got[2] - vertical) < 0.0051,
              f"P1 record {number}: error figures {got}, expected {major:.3f} {minor:.3f} {vertical:.3f}")


# The fields that are lengths in the survey unit, by output file (a
# pattern), record prefix and the field's index after the prefix; every
# other numeric field of a sample output (angles, KPs in kilometres, counts,
# times, lengths asked for in metres, values shown as the sensor recorded
# them: the profiler's cell depths) is the same in every survey unit. The
# survey layout's heave, as recorded, is a length like the corrected one.
LENGTHS = [
    ("Sample_2*.txt", "$KVPOS,", {3, 4, 5}),
    ("Sample_session.txt", "$KVSES,", {4, 5}),
    ("Sample_beams.txt", "$KVMBE,", {9, 10}),
    ("Sample_*_survey.txt", "$KVSRV,", {4, 9, 10, 11, 12, 13, 14, 17}),
    ("Sample.p111", "P1,", {11, 12, 13, 16, 19, 20, 21, 23}),
    ("Sample.p211", "T2,5,4,0,       2,", {0}),
    ("Sample.p211", "T2,5,4,0,10000001,", set()),
    ("Sample.p211", "T2,5,4,0,46000060,", {8}),
    ("Sample.p211", "T2,5,5,0,", {3}),
    ("Sample_events.p211", "E2,", set()),
]


def numeric(text):
    """The value and the printed decimals of a numeric field; None for
    any other field."""
    text = text.strip()
    if not re.fullmatch(r"[-+]?[0-9]+(\.[0-9]*)?", text):
        return None
    return float(text), len(text.split(".")[1]) if "." in text else 0


def output_records(project, pattern, prefix):
    """The records of the outputs matching `pattern` that start with
    `prefix`, in file order, as lists of the fields after the prefix (the
    checksum taken off)."""
    records = []
    for name in sorted(glob.glob(os.path.join(project, "Export", pattern))):
        with open(name, "rb") as f:
            lines = f.read().decode("cp1252").split("\r\n")
        records += [l[len(prefix):].split("*")[0].split(",") for l in lines if l.startswith(prefix)]
    return records


def compare_records(label, got, want, lengths, f, texts_equal=False):
    """The records `got` of a survey kept in a unit of `f` metres against
    the records `want` of the same survey kept in metres, field by field: a
    numeric field whose index is in `lengths` is the metre survey's divided
    by `f`, every other numeric field the metre survey's, each within the
    decimals both print; with `texts_equal` every other field the same
    text. Gives the number of numeric fields compared."""
    compared = 0
    check(got and len(got) == len(want), f"{label}: {len(got)} records, {len(want)} in metres")
    for number, (g, w) in enumerate(zip(got, want), 1):
        check(len(g) == len(w), f"{label} record {number}: {len(g)} fields, {len(w)} in metres")
        for index, (a, b) in enumerate(zip(g, w)):
            x, y = numeric(a), numeric(b)
            if x is None or y is None:
                if texts_equal:
                    check(a.strip() == b.strip(), f"{label} record {number} field {index}: {a!r}, {b!r} in metres")
                else:
                    check((x is None) == (y is None) or a.strip().lower() in ("", "nd") or b.strip().lower() in ("", "nd"),
                          f"{label} record {number} field {index}: {a!r}, {b!r} in metres")
                continue
            compared += 1
            scale = f if index in lengths else 1.0
            tolerance = 0.5 * 10 ** -x[1] * scale + 0.5 * 10 ** -y[1] + 1e-9
            check(abs(x[0] * scale - y[0]) <= tolerance,
                  f"{label} record {number} field {index}: {a.strip()} in the survey unit "
                  f"({'a length' if index in lengths else 'no length'}), {b.strip()} in metres")
    return compared


def compare_with_metres(project, manifest, metre_project):
    """Every numeric field of every record of the sample's outputs against
    the same survey kept in metres (`compare_records`)."""
    f = per_unit(manifest)
    compared = 0
    for pattern, prefix, lengths in LENGTHS:
        got = output_records(project, pattern, prefix)
        want = output_records(metre_project, pattern, prefix)
        compared += compare_records(f"{pattern} {prefix}", got, want, lengths, f)
    check(compared > 0, "no numeric field compared with the metre survey")


# The items of a layout whose values are lengths in the survey unit unless
# the layout asks them in a unit of its own (Unit=): the lengths of the
# sample's outputs, by the names layouts store.
LENGTH_ITEMS = {
    "Position Easting", "Position Northing", "Position Height", "SBE Depth", "SBE Draft", "SBE Heave",
    "MRU Heave", "SBE Td Easting", "SBE Td Northing", "SBE Td Height", "MBE Td Easting", "MBE Td Northing",
    "MBE Td Height", "ADCP Node Easting", "ADCP Node Northing", "ADCP Node Height",
}


def layout_fields(layout_path):
    """The output's fields of a layout file in the order the programs write
    them (the leaf items, those with an Order first by it, then the others
    as they stand), each as (stored name, asked unit or None); with the
    output's prefix and delimiter and whether it ends with an NMEA
    checksum."""
    import xml.etree.ElementTree as ET
    root = ET.parse(layout_path).getroot()
    output = root.find("./Layout/Header/Output")
    prefix = output.get("Prefix", "") if output is not None else ""
    codes = (output.get("Delimited", "44") if output is not None else "44") or "44"
    delimiter = "".join(chr(int(c)) for c in re.split(r"[\s,]+", codes) if c.isdigit()) or ","
    leaves = []
    for item in root.findall("./Layout/Items/Item"):
        subs = item.findall("SubItem")
        leaves += subs if subs else [item]
    count = len(leaves)
    orders = []
    following = count + 1
    for leaf in leaves:
        order = int(leaf.get("Order", "0") or 0)
        if order <= 0:
            order, following = following, following + 1
        orders.append(order)
    ranked = [leaf for _, leaf in sorted(zip(orders, leaves), key=lambda pair: pair[0])]
    nmea = output is not None and output.get("Checksum") == "NMEA"
    return prefix, delimiter, nmea, [(leaf.get("Id", ""), leaf.get("Unit")) for leaf in ranked]


def live_records(path, prefix, delimiter, nmea):
    """The records led by `prefix` of a live program's output (a log file,
    or the datagrams one after another), the checksum taken off (with
    `nmea`, recomputed first)."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    records = []
    for line in re.split(r"\r?\n", text):
        if line.startswith(prefix):
            check(not nmea or nmea_ok(line), f"{path}: bad NMEA checksum: {line}")
            body = line[len(prefix):]
            if "*" in body:
                body = body[:body.rindex("*")]
            records.append(body.split(delimiter))
    return records


def compare_live(layout_path, output, metre_output, f):
    """A live program's output of a layout in a survey kept in a unit of
    `f` metres against its output of the same layout and feeds in a survey
    kept in metres: every field by `compare_records`, the lengths known by
    their items (LENGTH_ITEMS without Unit=), times and texts the same (the
    runs are fed the same records, the fix's time included), and the NMEA checksums
    recomputed where the layout asks for them."""
    prefix, delimiter, nmea, fields = layout_fields(layout_path)
    lengths = {index for index, (name, unit) in enumerate(fields) if name in LENGTH_ITEMS and not unit}
    check(lengths, f"{layout_path}: no length in the layout")
    got = live_records(output, prefix, delimiter, nmea)
    want = live_records(metre_output, prefix, delimiter, nmea)
    for number, record in enumerate(got + want, 1):
        check(len(record) == len(fields), f"{prefix} record {number}: {len(record)} fields, the layout has {len(fields)}")
    compared = compare_records(f"{os.path.basename(output)} {prefix}", got, want, lengths, f, texts_equal=True)
    check(compared > len(lengths), "too few numeric fields compared with the metre run")


def guarded(name, function, *arguments, **options):
    """A check that meets a field it cannot read (empty, not a number, a
    record too short) fails with a FAIL line, not a traceback."""
    try:
        return function(*arguments, **options)
    except Exception as error:  # noqa: BLE001 - any unreadable field is a failure
        check(False, f"{name}: {type(error).__name__}: {error}")
        return False


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--live":
        guarded("live against metres", compare_live, sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]))
        return report("live output checked")
    project = sys.argv[1]
    with open(os.path.join(project, "manifest.json")) as f:
        manifest = json.load(f)
    if len(sys.argv) > 3 and sys.argv[2] == "--against":
        guarded("against metres", compare_with_metres, project, manifest, sys.argv[3])
    guarded("ASCII", check_ascii, project, manifest)
    guarded("KML", check_kml, project, manifest)
    guarded("session", check_session, project, manifest)
    guarded("beams", check_beams, project, manifest)
    check(guarded("P1/11", check_ogp, project, "p111", {"P1,": 27}), "no OGP P1/11 output")
    guarded("P1/11 positions", check_positions, project, manifest)
    # Observation records: one observation (8 fields) or the attitude
    # sensor's three (16).
    check(guarded("P2/11", check_ogp, project, "p211", {"T2,5,4,0,": (8, 16), "T2,5,5,0,": 16}, "Sample.p211"),
          "no P2/11 time-related output")
    check(guarded("P2/11 events", check_ogp, project, "p211", {"E2,": 10}, "Sample_events.p211", headed=False),
          "no P2/11 event output")
    guarded("observations", check_observations, project, manifest)
    guarded("P2/11 positions", check_position_records, project, manifest)
    guarded("filled fields", check_filled, project)
    guarded("survey", check_survey, project, manifest)
    guarded("chart heights", check_chart_heights, project, manifest)
    guarded("depths and ellipses", check_depths_and_ellipses, project, manifest)
    return report("sample export checked")


def report(passed):
    for message in failures[:40]:
        print("FAIL:", message)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(passed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
