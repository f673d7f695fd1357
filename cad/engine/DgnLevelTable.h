#pragma once
// The level table kept beside a DGN (v7) file. DGN v7 knows levels 0-63 and
// no layer names: project layers go to the levels in their order, every layer
// from the 64th on sharing level 63, and the table names each level's layer
// so that reading the file back restores the names.

#include <map>
#include <string>
#include <vector>

namespace Kve::TM
{

inline constexpr int kHighestDgnLevel = 63;

/// The level of a project layer.
int DgnLevelOfLayer(int layer);

/// One "level<TAB>name" line (UTF-8) per level that a layer reaches first;
/// the names come in as the project keeps them (Windows-1252).
std::string FormatDgnLevelTable(const std::vector<std::string>& layerNames);

/// The names of the levels a table gives (Windows-1252, at most 16
/// characters); lines that name no level 0-63 are passed over. Lines may end
/// in LF or CR LF.
std::map<int, std::string> ParseDgnLevelTable(const std::string& text);

} // namespace Kve::TM
