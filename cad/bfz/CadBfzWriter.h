#pragma once
// Writing object trees as bare CAD Bfz object streams: the 8-byte signature
// of version 1, then one top-level block, the object block of the object
// written (a group: one "grup" block holding its children's blocks).
// Each object is assembled in memory and lands in its parent's block when
// finished, so nothing reaches the target before the whole tree is built.

#include <ostream>
#include <string>

#include "cad/model/Objects.h"

namespace Kve::cad
{
/// Writes the file aside, syncs it and renames it over `path`: on any
/// failure the old file is untouched. Throws Kve::file_open_error when the
/// new file cannot be created, std::ios_base::failure when writing fails.
void write_bfz(const std::string& path, const primitive& object);
/// Writes at the stream's position; a failed or bad stream gives
/// std::runtime_error "cannot open stream for writing" before anything is
/// written.
void write_bfz(std::ostream& out, const primitive& object);
/// The whole object stream.
std::string write_bfz(const primitive& object);
} // namespace Kve::cad
