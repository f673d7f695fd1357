#pragma once
// The purpose of a CAD Bfz file: its type, stored as the custom attribute
// "FileType" of the top group (absent: "Background"), detected from the
// content, and the file's extension following it. Also the conversions
// between CAD lines or areas and survey lines used on import and export.
//
// | type | name                          |
// |------|-------------------------------|
// | 1    | Lineplanning                  |
// | 2    | Background                    |
// | 4    | Design_model                  |
// | 8    | Annotation                    |
// | 16   | Vertical_correction_model     |
// | 32   | Horizontal_correction_model   |
// | 64   | Areas                         |
// | 128  | Bathymetry                    |
// | 0    | Unknown                       |
// 4096 means no type.

#include <memory>
#include <string>
#include <vector>

#include "cad/model/Objects.h"
#include "geometry/CSurveyLine.h"

namespace Kve::cad
{
/// The first set bit of the low eight in the order 1, 4, 8, 16, 32, 64,
/// 128, 2; "Unknown" for none.
std::string file_type_name(unsigned type);
/// Case-insensitive; 4096 for a text that names no type.
unsigned file_type_from_name(const std::string& name);

unsigned stored_file_type(const group& g);
unsigned stored_file_type(const std::string& path);
/// Sets "FileType" when it differs (case-insensitively); true when changed.
bool store_file_type(group& g, unsigned type);
/// Rewrites the file (bare form) only when its type changed.
bool store_file_type(const std::string& path, unsigned type);
/// Stores the type and renames the file to the type's extension; returns
/// the new path. When another file already has that name nothing is
/// changed and std::filesystem::filesystem_error (file exists) is thrown.
std::string change_file_type(const std::string& path, unsigned type);
bool file_type_matches_extension(const std::string& path);

unsigned detect_file_type(const group& g);
unsigned detect_file_type(const std::string& path);
unsigned possible_file_types(const group& g);
unsigned possible_file_types(const std::string& path);

// Content predicates over the whole tree below the group (child groups are
// searched but are no objects themselves).
bool is_annotation(const group& g);
bool has_only_lines_and_points(const group& g);
bool has_lines_or_points(const group& g);
bool has_design_content(const group& g);
bool has_geoid_point_mesh(const group& g);
bool has_triangle_mesh(const group& g);
bool has_only_areas(const group& g);
bool has_areas(const group& g);
bool has_bathymetry_layers(const group& g);

/// Renames equal names among the direct children: a repeated name gets "_"
/// and the next number that gives a name no other child has.
void make_child_names_unique(group& g);

std::unique_ptr<line> line_from_survey_line(const CSurveyLine& surveyLine);
CSurveyLine survey_line_from_line(const line& l);
/// One closed survey line per edge, named "outer edge" or "inner edge".
std::vector<CSurveyLine> survey_lines_from_area(const area& a);
} // namespace Kve::cad
