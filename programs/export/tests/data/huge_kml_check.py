#!/usr/bin/python3
"""The sample checker's KML check on a track whose coordinates are one text
of more than 10 MB (a long survey's), which libxml2 reads only with its
"huge" option: the check must pass where the track is right and fail where
one point's height is off.

    huge_kml_check.py CHECK_SAMPLE_EXPORT_PY
"""
import importlib.util
import json
import os
import sys
import tempfile

POINTS = 320000


def load_checker(path):
    spec = importlib.util.spec_from_file_location("check_sample_export", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def write_project(folder, samples, heights):
    os.makedirs(os.path.join(folder, "Export"))
    coordinates = " ".join(f"{s[2]:.9f},{s[1]:.9f},{h:.3f}" for s, h in zip(samples, heights))
    with open(os.path.join(folder, "Export", "track.kml"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>track</name>'
                f'<LineString><coordinates>{coordinates}</coordinates></LineString></Placemark></Document></kml>\n')
    return {"samples": samples}


def run(checker_path, heights_of, points):
    checker = load_checker(checker_path)
    samples = [[i, 52.0 + i * 1e-7, 3.0 + i * 1e-7, 2000.0, 10.0] for i in range(points)]
    with tempfile.TemporaryDirectory() as folder:
        manifest = write_project(folder, samples, heights_of(samples))
        size = os.path.getsize(os.path.join(folder, "Export", "track.kml"))
        checker.check_kml(folder, manifest)
    return checker.failures, size


def main():
    good, size = run(sys.argv[1], lambda samples: [s[3] for s in samples], POINTS)
    # A short track with one altitude in US feet, as a survey kept in feet
    # wrote it before KML altitudes were metres always: the check compares.
    bad, _ = run(sys.argv[1], lambda samples: [s[3] / (1200 / 3937) if i == 7 else s[3] for i, s in enumerate(samples)],
                 100)
    ok = size > 10_000_000 and not good and any("KML point 8:" in f for f in bad) and len(bad) == 1
    print("good track:", good[:3])
    print("track with a height in feet:", bad[:3])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
