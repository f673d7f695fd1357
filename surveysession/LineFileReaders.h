#pragma once
// The readers that turn a line file into survey lines for a session: Bfz
// CAD files and CAD-engine projects. Each is replaceable (tests, and
// programs that bring a reader of their own).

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
};

/// False when the file cannot be opened at all.
using LineFileReader = std::function<bool(const std::string& path, LineFileContents& contents)>;

/// Replace the reader (an empty one restores the built-in reader); each
/// returns the previous one.
LineFileReader SetBfzLineReader(LineFileReader reader);
LineFileReader SetEngineLineReader(LineFileReader reader);

bool ReadBfzLineFile(const std::string& path, LineFileContents& contents);
bool ReadEngineLineFile(const std::string& path, LineFileContents& contents);
