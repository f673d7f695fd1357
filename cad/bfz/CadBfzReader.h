#pragma once
// Reading CAD Bfz files into object trees. A file is a bare object stream
// (signature at offset 0) or a Bfz tagged file whose first block is
// SD_BFZ (10640) followed directly by SD_BFZ_DATA (1600), whose data is the
// object stream. Every top-level "grup" block adds its contents to the
// group read into; other top-level blocks are skipped. After reading, the
// ids of the group's tree are made unique (attribute 1500 = next free id).
//
// Errors: Kve::file_open_error, Kve::file_read_error, the Kve::bfz read
// errors, the spline and buffer errors, std::runtime_error "bfz::read_line:
// missing vertex attributes". The path forms add ": " and the path to the
// message of every error they pass on (same exception class).

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "cad/bfz/FileIterator.h"
#include "cad/model/Objects.h"

namespace Kve::bfz
{
/// Files below this size are read into memory and parsed there.
inline constexpr std::uint64_t in_memory_limit = 52428800;

/// Appends the file's objects to `g`; objects read before an error stay.
void read_group(const std::string& path, Kve::cad::group& g);
/// The last top-level object block of the stream (from offset 0), with any
/// attribute blocks that follow it; null when there is none. No id repair.
std::unique_ptr<Kve::cad::primitive> read_primitive(std::istream& in);

// The steps, each over an iterator on the contents of a block.
std::uint32_t read_into_group(file_iterator it, Kve::cad::group& g);
void read_group_contents(file_iterator it, Kve::cad::group& g);
void read_line(file_iterator it, Kve::cad::line& l);
void read_area(file_iterator it, Kve::cad::area& a);
void read_icon(file_iterator it, Kve::cad::point_3d& p);
void read_text_label(file_iterator it, Kve::cad::text_label& l);
void read_point_cloud(file_iterator it, Kve::cad::point_cloud& c, std::uint16_t flags);
void read_triangle_mesh(file_iterator it, Kve::cad::triangle_mesh& m);
/// One common attribute block at the object's level; unknown tags are
/// ignored. Returns whether the tag was one.
bool read_attributes(std::uint32_t tag, file_iterator& block, Kve::cad::primitive& object);
std::unique_ptr<Kve::cad::geom::arc> read_arc(file_iterator& block);
std::unique_ptr<Kve::cad::geom::arc_3d> read_arc_3d(file_iterator& block);
std::unique_ptr<Kve::cad::geom::elliptical_arc> read_elliptical_arc(file_iterator& block);
std::unique_ptr<Kve::cad::geom::spline> read_spline(file_iterator& block);
} // namespace Kve::bfz
