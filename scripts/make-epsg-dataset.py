#!/usr/bin/python3
"""Builds EPSGGeodeticDataset.db, the geodesy library's EPSG dataset, from
the EPSG tables of PROJ's database (Debian's proj-data).

    make-epsg-dataset.py [--proj-db /usr/share/proj/proj.db] OUTPUT

The output is written aside and renamed into place, so a failed run never
leaves a half-written dataset. The columns of epsg_ellipsoid and
epsg_coordinatereferencesystem keep the EPSG order: readers read those rows
by position.
"""
import argparse
import os
import sqlite3
import sys

SCHEMA = """
CREATE TABLE epsg_area (area_code INTEGER PRIMARY KEY, area_name TEXT,
  area_of_use TEXT, area_south_bound_lat REAL, area_north_bound_lat REAL,
  area_west_bound_lon REAL, area_east_bound_lon REAL, deprecated SMALLINT);
CREATE TABLE epsg_unitofmeasure (uom_code INTEGER PRIMARY KEY,
  unit_of_meas_name TEXT, unit_of_meas_type TEXT, target_uom_code INTEGER,
  factor_b REAL, factor_c REAL, deprecated SMALLINT);
CREATE TABLE epsg_ellipsoid (ellipsoid_code INTEGER PRIMARY KEY,
  ellipsoid_name TEXT, semi_major_axis REAL, uom_code INTEGER,
  inv_flattening REAL, semi_minor_axis REAL, ellipsoid_shape SMALLINT,
  remarks TEXT, deprecated SMALLINT);
CREATE TABLE epsg_primemeridian (prime_meridian_code INTEGER PRIMARY KEY,
  prime_meridian_name TEXT, greenwich_longitude REAL, uom_code INTEGER,
  deprecated SMALLINT);
CREATE TABLE epsg_datum (datum_code INTEGER PRIMARY KEY, datum_name TEXT,
  datum_type TEXT, ellipsoid_code INTEGER, prime_meridian_code INTEGER,
  realization_epoch TEXT, area_of_use_code INTEGER, deprecated SMALLINT);
CREATE TABLE epsg_coordinatereferencesystem (coord_ref_sys_code INTEGER PRIMARY KEY,
  coord_ref_sys_name TEXT, area_of_use_code INTEGER, coord_ref_sys_kind TEXT,
  coord_sys_code INTEGER, datum_code INTEGER, source_geogcrs_code INTEGER,
  projection_conv_code INTEGER, cmpd_horizcrs_code INTEGER,
  cmpd_vertcrs_code INTEGER, deprecated SMALLINT);
CREATE TABLE epsg_coordinatesystem (coord_sys_code INTEGER PRIMARY KEY,
  coord_sys_name TEXT, coord_sys_type TEXT, dimension SMALLINT, deprecated SMALLINT);
CREATE TABLE epsg_coordoperation (coord_op_code INTEGER PRIMARY KEY,
  coord_op_name TEXT, coord_op_type TEXT, source_crs_code INTEGER,
  target_crs_code INTEGER, coord_tfm_version TEXT, coord_op_accuracy REAL,
  area_of_use_code INTEGER, coord_op_method_code INTEGER, remarks TEXT,
  deprecated SMALLINT);
CREATE TABLE epsg_coordoperationmethod (coord_op_method_code INTEGER PRIMARY KEY,
  coord_op_method_name TEXT);
CREATE TABLE epsg_coordoperationparam (parameter_code INTEGER PRIMARY KEY,
  parameter_name TEXT);
CREATE TABLE epsg_coordoperationparamusage (coord_op_method_code INTEGER,
  parameter_code INTEGER, sort_order SMALLINT,
  PRIMARY KEY (coord_op_method_code, parameter_code));
CREATE TABLE epsg_coordoperationparamvalue (coord_op_code INTEGER,
  coord_op_method_code INTEGER, parameter_code INTEGER, parameter_value REAL,
  param_value_file_ref TEXT, uom_code INTEGER,
  PRIMARY KEY (coord_op_code, coord_op_method_code, parameter_code));
CREATE TABLE epsg_versionhistory (version_history_code INTEGER PRIMARY KEY,
  version_date TEXT, version_number TEXT);
CREATE TABLE epsg_coordoperationpath (concat_operation_code INTEGER,
  single_operation_code INTEGER, op_path_step SMALLINT,
  PRIMARY KEY (concat_operation_code, op_path_step));
CREATE TABLE epsg_supersession (superseded_code INTEGER, replacement_code INTEGER,
  same_source_target_crs SMALLINT, PRIMARY KEY (superseded_code, replacement_code));
CREATE TABLE epsg_gridalternative (original_grid_name TEXT PRIMARY KEY,
  proj_grid_name TEXT, old_proj_grid_name TEXT, proj_grid_format TEXT,
  inverse_direction SMALLINT);
CREATE TABLE epsg_datumensemblemember (ensemble_code INTEGER, member_code INTEGER,
  sequence SMALLINT, PRIMARY KEY (ensemble_code, member_code));
CREATE TABLE epsg_datumensemble (ensemble_code INTEGER PRIMARY KEY, ensemble_accuracy REAL);
"""

BASE_UNITS = {"length": 9001, "angle": 9101, "scale": 9201, "time": 1040}

# The Helmert columns of PROJ's table and the EPSG parameters they hold:
# the seven values, their rates and reference epoch (time-dependent forms)
# and the evaluation point (Molodensky-Badekas forms).
HELMERT_PARAMETERS = [
    ("tx", 8605, "translation_uom_code"), ("ty", 8606, "translation_uom_code"),
    ("tz", 8607, "translation_uom_code"), ("rx", 8608, "rotation_uom_code"),
    ("ry", 8609, "rotation_uom_code"), ("rz", 8610, "rotation_uom_code"),
    ("scale_difference", 8611, "scale_difference_uom_code"),
    ("rate_tx", 1040, "rate_translation_uom_code"),
    ("rate_ty", 1041, "rate_translation_uom_code"),
    ("rate_tz", 1042, "rate_translation_uom_code"),
    ("rate_rx", 1043, "rate_rotation_uom_code"),
    ("rate_ry", 1044, "rate_rotation_uom_code"),
    ("rate_rz", 1045, "rate_rotation_uom_code"),
    ("rate_scale_difference", 1046, "rate_scale_difference_uom_code"),
    ("epoch", 1047, "epoch_uom_code"),
    ("px", 8617, "pivot_uom_code"), ("py", 8618, "pivot_uom_code"),
    ("pz", 8667, "pivot_uom_code"),
]

# EPSG's names of the parameters PROJ's Helmert table keeps as bare columns.
HELMERT_NAMES = {
    8605: "X-axis translation", 8606: "Y-axis translation", 8607: "Z-axis translation",
    8608: "X-axis rotation", 8609: "Y-axis rotation", 8610: "Z-axis rotation",
    8611: "Scale difference",
    1040: "Rate of change of X-axis translation", 1041: "Rate of change of Y-axis translation",
    1042: "Rate of change of Z-axis translation", 1043: "Rate of change of X-axis rotation",
    1044: "Rate of change of Y-axis rotation", 1045: "Rate of change of Z-axis rotation",
    1046: "Rate of change of Scale difference", 1047: "Parameter reference epoch",
    8617: "Ordinate 1 of evaluation point", 8618: "Ordinate 2 of evaluation point",
    8667: "Ordinate 3 of evaluation point",
}


def first_extents(src):
    """Object table and code → the extent code of its first EPSG usage, in
    the order PROJ reads an object's usages (the database's own): PROJ takes
    the first as the system's area, the area of interest of a pair, and a
    system of two usages (6316: former Yugoslavia, then North Macedonia)
    ranks its pair's transformations by it."""
    out = {}
    for table, code, extent in src.execute(
            "SELECT object_table_name, object_code, extent_code FROM usage "
            "WHERE object_auth_name='EPSG' AND extent_auth_name='EPSG' "
            "ORDER BY object_table_name, object_code, rowid"):
        out.setdefault((table, str(code)), int(extent))
    return out


def coordinate_system_name(kind, dimension, axes):
    """The EPSG wording that lists the axes, their orientations and the unit:
    "Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east.
    UoM: degree." The reader takes axes and unit from it."""
    names = [name.lower().removeprefix("geodetic ") for name, _, _, _ in axes]
    abbrevs = ",".join(abbrev for _, abbrev, _, _ in axes)
    orientations = ", ".join(orientation.lower() for _, _, orientation, _ in axes)
    units = [unit for _, _, _, unit in axes if unit]
    uom = units[0] if units and all(u == units[0] for u in units) else ", ".join(units)
    axis_key = "Axes" if len(axes) > 1 else "Axis"
    orientation_key = "Orientations" if len(axes) > 1 else "Orientation"
    text = f"{kind.capitalize()} {dimension}D CS. {axis_key}: {', '.join(names)} ({abbrevs}). "
    text += f"{orientation_key}: {orientations}. UoM: {uom}."
    return text


def coordinate_systems(src, epsg):
    axes = {}
    for cs, name, abbrev, orientation, unit in src.execute(
            "SELECT a.coordinate_system_code, a.name, a.abbrev, a.orientation, u.name "
            "FROM axis a LEFT JOIN unit_of_measure u ON u.auth_name = a.uom_auth_name "
            "AND u.code = a.uom_code WHERE a.coordinate_system_auth_name = 'EPSG' "
            "ORDER BY a.coordinate_system_code, a.coordinate_system_order"):
        axes.setdefault(str(cs), []).append((name, abbrev, orientation, unit))
    for code, kind, dimension in src.execute(
            f"SELECT code, type, dimension FROM coordinate_system WHERE {epsg}").fetchall():
        yield (code, coordinate_system_name(kind, dimension, axes.get(str(code), [])), kind,
               dimension, 0)


def build(src, dst):
    dst.executescript(SCHEMA)
    extents = first_extents(src)
    epsg = "auth_name='EPSG'"

    dst.executemany("INSERT INTO epsg_area VALUES (?,?,?,?,?,?,?,?)", src.execute(
        f"SELECT code, name, description, south_lat, north_lat, west_lon, east_lon, "
        f"deprecated FROM extent WHERE {epsg}"))
    dst.executemany("INSERT INTO epsg_unitofmeasure VALUES (?,?,?,?,?,?,?)", (
        (code, name, kind, BASE_UNITS.get(kind), factor, 1.0 if factor is not None else None, dep)
        for code, name, kind, factor, dep in src.execute(
            f"SELECT code, name, type, conv_factor, deprecated FROM unit_of_measure "
            f"WHERE {epsg}")))
    dst.executemany("INSERT INTO epsg_ellipsoid VALUES (?,?,?,?,?,?,?,?,?)", src.execute(
        f"SELECT code, name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis, "
        f"1, description, deprecated FROM ellipsoid WHERE {epsg}"))
    dst.executemany("INSERT INTO epsg_primemeridian VALUES (?,?,?,?,?)", src.execute(
        f"SELECT code, name, longitude, uom_code, deprecated FROM prime_meridian "
        f"WHERE {epsg}"))
    rows = []
    for table, kind in (("geodetic_datum", "geodetic"), ("vertical_datum", "vertical")):
        pieces = "ellipsoid_code, prime_meridian_code" if kind == "geodetic" else "NULL, NULL"
        for code, name, ell, pm, pub, dep in src.execute(
                f"SELECT code, name, {pieces}, publication_date, deprecated FROM {table} "
                f"WHERE {epsg}"):
            rows.append((code, name, kind, ell, pm, pub, extents.get((table, str(code))), dep))
    dst.executemany("INSERT INTO epsg_datum VALUES (?,?,?,?,?,?,?,?)", rows)

    rows = []
    for code, name, kind, cs, datum, dep in src.execute(
            f"SELECT code, name, type, coordinate_system_code, datum_code, deprecated "
            f"FROM geodetic_crs WHERE {epsg}"):
        rows.append((code, name, extents.get(("geodetic_crs", str(code))), kind, cs, datum,
                     None, None, None, None, dep))
    for code, name, cs, base, conv, dep in src.execute(
            f"SELECT code, name, coordinate_system_code, geodetic_crs_code, conversion_code, "
            f"deprecated FROM projected_crs WHERE {epsg}"):
        rows.append((code, name, extents.get(("projected_crs", str(code))), "projected", cs,
                     None, base, conv, None, None, dep))
    for code, name, cs, datum, dep in src.execute(
            f"SELECT code, name, coordinate_system_code, datum_code, deprecated "
            f"FROM vertical_crs WHERE {epsg}"):
        rows.append((code, name, extents.get(("vertical_crs", str(code))), "vertical", cs,
                     datum, None, None, None, None, dep))
    for code, name, horiz, vert, dep in src.execute(
            f"SELECT code, name, horiz_crs_code, vertical_crs_code, deprecated "
            f"FROM compound_crs WHERE {epsg}"):
        rows.append((code, name, extents.get(("compound_crs", str(code))), "compound", None,
                     None, None, None, horiz, vert, dep))
    dst.executemany("INSERT INTO epsg_coordinatereferencesystem VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                    rows)
    dst.executemany("INSERT INTO epsg_coordinatesystem VALUES (?,?,?,?,?)",
                    coordinate_systems(src, epsg))
    # PROJ keeps the conversion (projection) methods apart from the others.
    dst.executemany("INSERT OR REPLACE INTO epsg_coordoperationmethod VALUES (?,?)", src.execute(
        f"SELECT code, name FROM coordinate_operation_method WHERE {epsg} UNION "
        f"SELECT code, name FROM conversion_method WHERE {epsg} UNION "
        f"SELECT method_code, method_name FROM coordinate_operation_view "
        f"WHERE method_auth_name='EPSG'"))

    operations, values, parameters, usage = [], [], {}, {}
    cursor = src.execute(f"SELECT * FROM conversion WHERE {epsg}")
    conversion_columns = [d[0] for d in cursor.description]
    for raw in cursor:
        r = dict(zip(conversion_columns, raw))
        operations.append((r["code"], r["name"], "conversion", None, None, None, None,
                           extents.get(("conversion", str(r["code"]))), r["method_code"],
                           r["description"], r["deprecated"]))
        for i in range(1, 8):
            pcode = r.get(f"param{i}_code")
            if pcode is None or r.get(f"param{i}_auth_name") != "EPSG":
                continue
            parameters[int(pcode)] = r[f"param{i}_name"]
            usage[(int(r["method_code"]), int(pcode))] = i
            values.append((r["code"], r["method_code"], pcode, r[f"param{i}_value"], None,
                           r[f"param{i}_uom_code"]))
    cursor = src.execute(f"SELECT * FROM helmert_transformation WHERE {epsg}")
    helmert_columns = [d[0] for d in cursor.description]
    for raw in cursor:
        r = dict(zip(helmert_columns, raw))
        for order, (column, pcode, unit) in enumerate(HELMERT_PARAMETERS, 1):
            if r[column] is None:
                continue
            usage[(int(r["method_code"]), pcode)] = order
            values.append((r["code"], r["method_code"], pcode, r[column], None, r[unit]))
    # Offsets, longitude rotations, affine and vertical transformations keep
    # up to seven numbered parameters.
    cursor = src.execute(f"SELECT * FROM other_transformation WHERE {epsg} "
                         f"AND method_auth_name='EPSG'")
    other_columns = [d[0] for d in cursor.description]
    for raw in cursor:
        r = dict(zip(other_columns, raw))
        for i in range(1, 8):
            pcode = r.get(f"param{i}_code")
            if pcode is None or r.get(f"param{i}_auth_name") != "EPSG":
                continue
            parameters.setdefault(int(pcode), r[f"param{i}_name"])
            usage[(int(r["method_code"]), int(pcode))] = i
            values.append((r["code"], r["method_code"], pcode, r[f"param{i}_value"], None,
                           r[f"param{i}_uom_code"]))
    # Grid transformations name their files (one or two) as file references.
    cursor = src.execute(f"SELECT * FROM grid_transformation WHERE {epsg} "
                         f"AND method_auth_name='EPSG'")
    grid_columns = [d[0] for d in cursor.description]
    for raw in cursor:
        r = dict(zip(grid_columns, raw))
        for order, prefix in enumerate(("grid", "grid2"), 1):
            pcode, file_name = r.get(f"{prefix}_param_code"), r.get(f"{prefix}_name")
            if pcode is None or not file_name or r.get(f"{prefix}_param_auth_name") != "EPSG":
                continue
            parameters.setdefault(int(pcode), r[f"{prefix}_param_name"])
            usage[(int(r["method_code"]), int(pcode))] = order
            values.append((r["code"], r["method_code"], pcode, None, file_name, None))
    for table, code, name, method, source, target, accuracy, dep in src.execute(
            f"SELECT table_name, code, name, method_code, source_crs_code, target_crs_code, "
            f"accuracy, deprecated FROM coordinate_operation_view WHERE {epsg} "
            f"AND table_name != 'conversion'"):
        version = None
        operations.append((code, name, "transformation", source, target, version, accuracy,
                           extents.get((table, str(code))), method, None, dep))
    dst.executemany("INSERT OR REPLACE INTO epsg_coordoperation VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                    operations)
    dst.executemany("INSERT OR REPLACE INTO epsg_coordoperationparamvalue VALUES (?,?,?,?,?,?)",
                    values)
    for pcode, name in HELMERT_NAMES.items():
        parameters.setdefault(pcode, name)
    dst.executemany("INSERT INTO epsg_coordoperationparam VALUES (?,?)", parameters.items())
    dst.executemany("INSERT INTO epsg_coordoperationparamusage VALUES (?,?,?)",
                    ((m, p, o) for (m, p), o in usage.items()))

    # The steps of each concatenated operation, in order.
    dst.executemany("INSERT OR IGNORE INTO epsg_coordoperationpath VALUES (?,?,?)", src.execute(
        "SELECT operation_code, step_code, step_number FROM concatenated_operation_step "
        "WHERE operation_auth_name='EPSG' AND step_auth_name='EPSG'"))
    # A superseded transformation is no candidate where its replacement is one.
    dst.executemany("INSERT OR IGNORE INTO epsg_supersession VALUES (?,?,?)", src.execute(
        "SELECT superseded_code, replacement_code, same_source_target_crs FROM supersession "
        "WHERE superseded_auth_name='EPSG' AND replacement_auth_name='EPSG' AND superseded_table_name IN "
        "('grid_transformation', 'helmert_transformation', 'other_transformation', "
        "'concatenated_operation')"))
    # The names grid files are installed under where they are not EPSG's
    # (PROJ's own and its former ones), and whether such a file runs the
    # other way.
    dst.executemany("INSERT OR IGNORE INTO epsg_gridalternative VALUES (?,?,?,?,?)", src.execute(
        "SELECT original_grid_name, proj_grid_name, old_proj_grid_name, proj_grid_format, "
        "inverse_direction FROM grid_alternatives"))
    # The realisations of a datum ensemble (WGS 84, ETRS89): PROJ passes a
    # point between a member and its ensemble unchanged.
    dst.executemany("INSERT OR IGNORE INTO epsg_datumensemblemember VALUES (?,?,?)", src.execute(
        "SELECT ensemble_code, member_code, sequence FROM geodetic_datum_ensemble_member "
        "WHERE ensemble_auth_name='EPSG' AND member_auth_name='EPSG'"))
    # How far a realisation may be from its ensemble (WGS 84: 2 m): PROJ
    # adds it to the accuracy of a way through the realisation.
    dst.executemany("INSERT OR IGNORE INTO epsg_datumensemble VALUES (?,?)", src.execute(
        "SELECT code, ensemble_accuracy FROM geodetic_datum "
        "WHERE auth_name='EPSG' AND ensemble_accuracy IS NOT NULL"))

    meta = dict(src.execute("SELECT key, value FROM metadata"))
    dst.execute("INSERT INTO epsg_versionhistory VALUES (1,?,?)",
                (meta.get("EPSG.DATE", ""), meta.get("EPSG.VERSION", "").lstrip("v")))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--proj-db", default="/usr/share/proj/proj.db")
    parser.add_argument("output")
    args = parser.parse_args()
    if not os.path.isfile(args.proj_db):
        sys.exit(f"make-epsg-dataset: {args.proj_db}: PROJ database not found "
                 "(install proj-data)")
    aside = args.output + ".tmp"
    if os.path.exists(aside):
        os.remove(aside)
    src = sqlite3.connect(f"file:{args.proj_db}?mode=ro", uri=True)
    dst = sqlite3.connect(aside)
    try:
        with dst:
            build(src, dst)
        dst.close()
        with open(aside, "rb") as f:
            os.fsync(f.fileno())
        os.replace(aside, args.output)
    except Exception as error:  # leave no half-written file behind
        dst.close()
        if os.path.exists(aside):
            os.remove(aside)
        sys.exit(f"make-epsg-dataset: {args.proj_db}: {error}")


if __name__ == "__main__":
    main()
