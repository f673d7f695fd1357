#!/usr/bin/python3
"""Independent check of the time fields Tarnik exported from a sample
survey (tarnik-sample): python's datetime and zoneinfo, and the system's
leap-second table.

  time_fields_oracle.py MANIFEST TIMES_FILE ZONE [EXPORTED_FILE ...]

TIMES_FILE is the export of the test's layout of time items (FIELDS below)
triggered by every record of the position system: one line per record, in
order. Every further file is an export of a sample layout: each date and
time it holds must be a real instant (23:59:60 only at the end of a day the
leap-second table gives one) and the file's lines must keep time order.
Prints one line per mismatch and a last line "checked N fields, M
mismatches, L leap-second records, F files"; exits 1 on any mismatch.
"""
import json
import math
import re
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

MJD_UNIX = 40587
MJD_GPS = 44244

# (format, mask, zone, offset, accuracy), as the test writes the layout.
FIELDS = [
    ("3", None, "0", 0, 3),
    ("UD", "%Y-%m-%d %H:%M:%S.%sss", "0", 0, 3),
    ("OGP", None, "0", 0, 3),
    ("OGPjd", None, "0", 0, 3),
    ("NMEA", None, "0", 0, 3),
    ("VW", None, "0", 0, 3),
    ("JD", None, "0", 0, 3),
    ("SS70", None, "0", 0, 3),
    ("MS70", None, "0", 0, 3),
    ("UD", "#W #G", "0", 0, 3),
    ("UD", "#M", "0", 0, 3),
    ("UD", "#X", "0", 0, 3),
    ("UD", "%Y-%m-%d %H:%M:%S.%sss", "Local", 0, 3),
    ("3", None, "2", 0, 3),
    ("3", None, "UD", -5400, 3),
    ("0", None, "0", 0, 0),
    ("UD", "%d.%m.%Y %H:%M:%S", "Local", 0, 0),
    ("UD", "%Y-%m-%d %H:%M:%S %Z %z", "Local", 0, 3),
    ("UD", "#X", "Local", 0, 3),
    ("UD", "%Y-%m-%d %H:%M:%S %z", "5", 0, 3),
    ("UD", "#X", "-3", 0, 3),
    ("UD", "%H:%M:%S %Z %z", "0", 0, 3),
    ("3", None, "0", 0, 3),  # the position record's own time
]


def leap_days():
    """MJDs of the days that end in a leap second."""
    days, previous = set(), None
    with open("/usr/share/zoneinfo/leap-seconds.list") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            since1900, offset = (int(x) for x in line.split()[:2])
            if previous is not None and offset == previous + 1:
                days.add(15020 + since1900 // 86400 - 1)
            previous = offset
    return days


def utc_of(day, seconds):
    return datetime(1858, 11, 17, tzinfo=timezone.utc) + timedelta(days=day, seconds=seconds)


def ms_round(t):
    """A datetime rounded to whole milliseconds, halves up."""
    us = t.microsecond
    ms = math.floor(us / 1000 + 0.5)
    return t.replace(microsecond=0) + timedelta(milliseconds=ms)


class Label:
    """A record time as the recorder labelled it: a UTC datetime, or a leap
    second (the day's date, 23:59:60 and a fraction)."""

    def __init__(self, day, seconds, leap):
        self.day, self.seconds, self.leap = day, seconds, leap

    def posix(self):
        """The instant as POSIX time takes it (a leap second shares the
        next second's count)."""
        return utc_of(self.day, self.seconds)


def clock(h, m, s_whole, ms, decimals):
    text = "%02d:%02d:%02d" % (h, m, s_whole)
    return text + ("." + ("%03d" % ms)[:decimals] if decimals else "")


def render(field, label, zone_name):
    fmt, mask, zone, offset, accuracy = field
    shifted = zone != "0"
    # The zone a field's clock is: its name and offset as the zone gives
    # them at the record's instant ("%Z %z", and "#X"'s "+hh:mm").
    zone_label, zone_offset = "GMT", timedelta(0)
    if shifted or not label.leap:
        t = label.posix()
        if zone == "Local":
            local = t.astimezone(ZoneInfo(zone_name))
            zone_label, zone_offset = local.tzname(), local.utcoffset()
            t = local.replace(tzinfo=timezone.utc)
        elif zone == "UD":
            t = t + timedelta(seconds=offset)
        elif zone not in ("0",):
            t = t + timedelta(hours=int(zone))
            zone_label, zone_offset = "%+03d" % int(zone), timedelta(hours=int(zone))
        if accuracy == 0:
            t = (t + timedelta(seconds=0.5)).replace(microsecond=0)
        t = ms_round(t)
        y, mo, d, h, mi, s, ms = t.year, t.month, t.day, t.hour, t.minute, t.second, t.microsecond // 1000
        doy = t.timetuple().tm_yday
        unix = (t - datetime(1970, 1, 1, tzinfo=timezone.utc)).total_seconds()
        seconds_of_day = h * 3600 + mi * 60 + s + ms / 1000
    else:
        # A leap second in a UTC text keeps 23:59:60.x of its day; the counts
        # take it as POSIX time does.
        date = utc_of(label.day, 0)
        frac = label.seconds - 86400
        if accuracy == 0:
            frac = math.floor(frac + 0.5)
        ms = math.floor(frac * 1000 + 0.5)
        y, mo, d, h, mi, s, ms = date.year, date.month, date.day, 23, 59, 60, ms
        doy = date.timetuple().tm_yday
        unix = (label.posix() - datetime(1970, 1, 1, tzinfo=timezone.utc)).total_seconds()
        seconds_of_day = 86400 + ms / 1000
    if fmt == "3":
        return clock(h, mi, s, ms, 3)
    if fmt == "0":
        return clock(h, mi, s, ms, 0)
    if fmt == "NMEA":
        return clock(h, mi, s, ms, 2).replace(":", "")
    if fmt == "JD":
        return str(doy)
    if fmt == "SS70":
        return "%d" % math.floor(unix + 1e-9)
    if fmt == "MS70":
        return "%.3f" % unix
    if fmt == "OGP":
        return "%04d:%02d:%02d:%s" % (y, mo, d, clock(h, mi, s, ms, 2))
    if fmt == "OGPjd":
        return "%04d:%03d:%s" % (y, doy, clock(h, mi, s, ms, 2))
    if fmt == "VW":
        return "%04d%02d%02d%02d%02d%02d%03d" % (y, mo, d, h, mi, s, ms)
    if mask == "%Y-%m-%d %H:%M:%S.%sss":
        return "%04d-%02d-%02d %s" % (y, mo, d, clock(h, mi, s, ms, 3))
    if mask == "%d.%m.%Y %H:%M:%S":
        return "%02d.%02d.%04d %s" % (d, mo, y, clock(h, mi, s, ms, 0))
    if mask == "#M":
        return "%d" % math.floor(seconds_of_day + 1e-9)
    minutes = int(zone_offset.total_seconds()) // 60
    sign = "-" if minutes < 0 else "+"
    hhmm = "%02d%02d" % (abs(minutes) // 60, abs(minutes) % 60)
    if mask == "#X":
        return "%04d-%02d-%02dT%s%s%s:%s" % (y, mo, d, clock(h, mi, s, ms, 3), sign, hhmm[:2], hhmm[2:])
    if mask == "%Y-%m-%d %H:%M:%S %Z %z":
        return "%04d-%02d-%02d %s %s %s%s" % (y, mo, d, clock(h, mi, s, ms, 0), zone_label, sign, hhmm)
    if mask == "%Y-%m-%d %H:%M:%S %z":
        return "%04d-%02d-%02d %s %s%s" % (y, mo, d, clock(h, mi, s, ms, 0), sign, hhmm)
    if mask == "%H:%M:%S %Z %z":
        return "%s %s %s%s" % (clock(h, mi, s, ms, 0), zone_label, sign, hhmm)
    if mask == "#W #G":
        since = unix - (MJD_GPS - MJD_UNIX) * 86400
        week = math.floor(since / 604800 + 1e-12)
        return "%d %d" % (week, math.floor(since - week * 604800 + 1e-9))
    raise ValueError(field)


def record_labels(manifest):
    """The position records' labels: 0.2 s after each whole second of the
    recorder's clock, one second behind it after a leap second."""
    day, leap_at, delay = manifest["day"], manifest["leap_second_at"], manifest["position_delay"]
    labels = []
    for sample in manifest["samples"]:
        e = sample[0] + delay
        if leap_at is not None and e >= leap_at:
            if e < leap_at + 1:
                labels.append(Label(day + leap_at // 86400 - 1, 86400 + (e - leap_at), True))
                continue
            e -= 1
        k = math.floor(e / 86400)
        labels.append(Label(day + k, e - 86400 * k, False))
    return labels


TIME_PATTERNS = [
    # 2016-12-31 23:59:60.10, 2016:12:31:23:59:60.10, 20161231235960
    re.compile(r"(?<![0-9])(\d{4})[-:](\d{2})[-:](\d{2})[ T:](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?"),
    # 2016:366:23:59:60.10
    re.compile(r"(?<![0-9])(\d{4}):(\d{3}):(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?"),
]


def check_file(path, leaps, span, mismatches):
    """Every date and time of a sample layout's export is a real instant,
    and the lines whose first time lies in the survey's span (header lines
    carry the day of the export) keep time order; gives the count of fields
    seen."""
    seen = 0
    previous = None
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            first = None
            for k, pattern in enumerate(TIME_PATTERNS):
                for m in pattern.finditer(line):
                    g = [int(x) for x in m.groups()]
                    if k == 0:
                        y, mo, d, h, mi, s = g
                        try:
                            date = datetime(y, mo, d, tzinfo=timezone.utc)
                        except ValueError:
                            mismatches.append("%s:%d: no date: %s" % (path, number, m.group(0)))
                            continue
                    else:
                        y, doy, h, mi, s = g
                        date = datetime(y, 1, 1, tzinfo=timezone.utc) + timedelta(days=doy - 1)
                        if date.year != y:
                            mismatches.append("%s:%d: no day of year: %s" % (path, number, m.group(0)))
                            continue
                    seen += 1
                    mjd = (date - datetime(1858, 11, 17, tzinfo=timezone.utc)).days
                    if s == 60:
                        if not (h == 23 and mi == 59 and mjd in leaps):
                            mismatches.append("%s:%d: 23:59:60 on a day without one: %s" % (path, number, m.group(0)))
                        at = (mjd + 1) * 86400.0 - 0.5  # between the day's last second and the next day
                    elif h > 23 or mi > 59 or s > 59:
                        mismatches.append("%s:%d: no time of day: %s" % (path, number, m.group(0)))
                        continue
                    else:
                        at = mjd * 86400.0 + h * 3600 + mi * 60 + s
                    fraction = re.search(r"\.(\d+)$", m.group(0))
                    at += float("0." + fraction.group(1)) if fraction else 0.0
                    if first is None:
                        first = at
            if first is not None and span[0] <= first <= span[1]:
                if previous is not None and first < previous - 1e-6:
                    mismatches.append("%s:%d: back in time: %s" % (path, number, line.strip()))
                previous = first
    return seen


def main():
    manifest_path, times_path, zone = sys.argv[1:4]
    with open(manifest_path) as f:
        manifest = json.load(f)
    leaps = leap_days()
    labels = record_labels(manifest)
    for label in labels:
        if label.leap and label.day not in leaps:
            print("the sample's leap second lies on a day the table gives none: MJD %d" % label.day)
            return 1
    with open(times_path, encoding="latin-1") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    mismatches = []
    if len(lines) != len(labels):
        mismatches.append("%d lines for %d records" % (len(lines), len(labels)))
    checked = 0
    for number, (line, label) in enumerate(zip(lines, labels), 1):
        fields = line.split(",")
        if len(fields) != len(FIELDS):
            mismatches.append("line %d: %d fields: %s" % (number, len(fields), line))
            continue
        for field, got in zip(FIELDS, fields):
            want = render(field, label, zone)
            checked += 1
            if got != want:
                mismatches.append("line %d %s/%s/%s: '%s', python '%s'" % (number, field[0], field[1], field[2], got, want))
    files = 0
    for path in sys.argv[4:]:
        span = (labels[0].day * 86400.0 - 3600, (labels[-1].day + 1) * 86400.0 + 3600)
        checked += check_file(path, leaps, span, mismatches)
        files += 1
    for m in mismatches[:40]:
        print(m)
    print("checked %d fields, %d mismatches, %d leap-second records, %d files"
          % (checked, len(mismatches), sum(1 for l in labels if l.leap), files))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
