"""PROJ looks a grid file up by its exact name; the library ignores case,
as the system the dataset's names come from does. Packages install some
grids under another case (CHENyx06_ETRS.gsb as CHENYX06_etrs.gsb), which
PROJ then misses and answers with another operation. `use_same_grids()`
points PROJ at a folder of links to its data, where each grid its
database names (EPSG's, PROJ's and PROJ's former names) that is installed
under another case is linked under the name PROJ looks for too: the oracle
then opens the grids the library opens. Without grids (the library's
shift folder holding none), the folder holds none of the grids PROJ's
database names, under any name. Call it before any CRS is made."""
import atexit
import os
import shutil
import sqlite3
import tempfile

import pyproj


def use_same_grids(with_grids=True):
    source = pyproj.datadir.get_data_dir().split(os.pathsep)[0]
    database = os.path.join(source, "proj.db")
    if not os.path.isfile(database):
        return
    grids = set()
    for row in sqlite3.connect("file:%s?mode=ro" % database, uri=True).execute(
            "SELECT original_grid_name, proj_grid_name, old_proj_grid_name FROM grid_alternatives"):
        grids.update(name for name in row if name and "/" not in name)
    entries = [entry for entry in os.listdir(source) if with_grids or entry.lower() not in
               {grid.lower() for grid in grids}]
    present = set(entries)
    by_lower = {}
    for entry in entries:
        by_lower.setdefault(entry.lower(), entry)
    folder = tempfile.mkdtemp(prefix="proj-data-")
    atexit.register(shutil.rmtree, folder, True)
    for entry in entries:
        os.symlink(os.path.join(source, entry), os.path.join(folder, entry))
    for name in sorted(grids):
        if name not in present and name.lower() in by_lower:
            os.symlink(os.path.join(source, by_lower[name.lower()]), os.path.join(folder, name))
            present.add(name)
    pyproj.datadir.set_data_dir(folder)
