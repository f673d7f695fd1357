#pragma once
// Projects of the engine on disk: one SQLite database per project.
//
// | object                     | contents                                                     |
// |----------------------------|--------------------------------------------------------------|
// | PRAGMA application_id      | 0x4B56544D ("KVTM"): a project of this engine                |
// | PRAGMA user_version        | 1: the layout below                                          |
// | project(key, value)        | slots (highest record number), current and isolated layer,   |
// |                            | unit and link settings, application id and version, limits   |
// | layers(layer, name, d1, d2, w1 .. w9)                      | one row per layer, 0 first   |
// | records(rec, type, layer, colour, word4, link, word6, word7, flags, name,               |
// |         point_number, x, y, z, elevation, begin_station, closed, text, ints, doubles)    |
// |                            | live records only; deleted numbers stay free until compress  |
// | vertices(rec, seq, x, y, point)                             | PLINE control points (x, y), |
// |                            | SET members (signed point numbers in `point`), seq from 1    |
// | attributes(rec, definition, field, value, raw)              | a value per field; the raw   |
// |                            | block of an older definition under the empty field name      |
// | images(seq, path, d1 .. d4, view, flag)                     | images placed in the project |
//
// Texts (names, record texts) are stored as BLOBs of their Windows-1252
// bytes; ints and doubles of TEXT and BLOCK records as little-endian BLOBs.
// Reading checks the identification and every row before anything is used;
// writing builds the whole database in memory and replaces the file in one
// rename (write aside, sync, rename), so a failed write leaves the old file.

#include "cad/engine/TMProjectData.h"

#include <string>

namespace Kve::TM
{

/// Reads the project file `path` into `data`. False with `error` naming the
/// file and what is wrong; `data` is then untouched.
bool LoadProject(const std::string& path, ProjectData& data, std::string& error);

/// Writes `data` as the project file `path`. False with `error`; the old
/// file is then untouched.
bool SaveProject(const std::string& path, const ProjectData& data, std::string& error);

/// The layout version `LoadProject` reads; 0 when the file is no project.
int ReadProjectVersion(const std::string& path);

} // namespace Kve::TM
