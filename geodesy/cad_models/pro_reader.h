#pragma once
// Converts a project of the CAD/terrain engine (a PRO file) into a CAD
// tree: one group per engine layer (child index = layer index) holding the
// layer's terrain model as a triangle mesh, its points as point_3d objects
// and its SETs and PLINEs as lines of 3-D polyline and arc pieces.
// Coordinates pass through a caller-given transform. Every step is logged.
//
// read_group never throws: an unreadable project is logged (and written to
// standard error) with its path and the reason, and what was converted
// before the error stays in the target group.

#include "cad/model/Objects.h"
#include "geodesy/projections/transform.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class CTMProjectFile;

namespace Kve::cad::pro
{

class reader
{
public:
    virtual ~reader() = default;

    /// Converts the project at `file` into `target` (which must be empty);
    /// keeps only the layer groups named in `names` when it is not empty.
    void read_group(const std::filesystem::path& file, group& target, const Kve::geo2::transform& t,
                    const std::vector<std::string>& names);
    /// One empty layer group per layer that `layer_filter` accepts.
    void read_layers(const std::filesystem::path& file, group& target);
    /// One line to standard output, to `log_stream` and, when `log_to_file`
    /// is set, to the project's ".log" file.
    void log(const std::string& line);

    std::filesystem::path path;
    bool assign_ids = true;
    /// Link distance (metres) for layers whose terrain is not linked; no
    /// linking unless above 0.
    double link_distance = 0.0;
    /// Link angle (degrees) handed to the engine with the distance; kept
    /// unless above 0.
    double link_angle = 0.0;
    bool log_to_file = false;
    std::ofstream log_file;
    std::ostringstream log_stream;
    /// The whole log of the last read_group.
    std::string log_text;
    std::function<bool(int)> layer_filter = [](int) { return true; };

private:
    void parse(const std::filesystem::path& file, group& target, const Kve::geo2::transform& t);
    /// Opens the project; throws "<path> cannot be read" (with the engine's
    /// reason) when it cannot be.
    std::unique_ptr<CTMProjectFile> open_project(const std::filesystem::path& file);
    void report_failure(const char* what, const std::string& reason, bool known);
};

/// Writes the link angle (degrees, when above 0) and distance (when above 0)
/// into the project's link settings, the other settings unchanged; the
/// engine's status (0 = success).
int apply_link_settings(CTMProjectFile& project, double distance, double angle);

} // namespace Kve::cad::pro
