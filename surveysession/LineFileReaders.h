#pragma once
// The readers that turn a line file into survey lines for a session: Bfz
// CAD files and CAD-engine projects. Each is replaceable (tests, and
// programs that bring a reader of their own).
//
// Bfz CAD files: every layer (a group below the top group) gives its named
// objects: points as point lines, lines through their geometry, areas
// through the geometry of their edges. Layers whose "wkte" text is "WGS84"
// hold WGS 84 positions, converted to the survey grid. Record: the
// object's id; attribute: its colour ("lcol", else the layer's, else
// opaque black) packed red, green, blue, alpha from the low byte up.

#include "geometry/CSurveyLine.h"

#include <functional>
#include <string>
#include <vector>

/// What a reader hands the session: the lines it made, and whether the
/// file was read to its end (a damaged file gives what was read before).
struct LineFileContents
{
    std::vector<CSurveyLine> Lines;
    bool Complete = true;
    /// Given by the session: a WGS 84 position (x longitude, y latitude,
    /// height) into the survey grid, false when it cannot be converted;
    /// positions stay as they are without it.
    std::function<bool(double& x, double& y, double& z)> ToGrid;
};

/// False when the file cannot be opened at all.
using LineFileReader = std::function<bool(const std::string& path, LineFileContents& contents)>;

/// Replace the reader (an empty one restores the built-in reader); each
/// returns the previous one.
LineFileReader SetBfzLineReader(LineFileReader reader);
LineFileReader SetEngineLineReader(LineFileReader reader);

bool ReadBfzLineFile(const std::string& path, LineFileContents& contents);
bool ReadEngineLineFile(const std::string& path, LineFileContents& contents);
