#pragma once
// Named parameters on a command line, for programs that start one another:
//   --database="C:\d.db" --mode="export"
// Pairs of two hyphens, a name, "=" and the value in double quotes,
// separated by one blank, in the order of the names.

#include <cstdint>
#include <map>
#include <string>

namespace Kve
{

enum eCmdLineParamKey : std::int32_t
{
    CmdLineParamMode = 0,           // "mode"
    CmdLineParamDatabase = 1,       // "database"
    CmdLineParamProjectSettings = 2, // "project-settings"
    CmdLineParamExportFormat = 3,   // "export-format"
};

using CmdLineParams = std::map<std::string, std::string>;
using CmdLineParamsByKey = std::map<eCmdLineParamKey, std::string>;

/// The key named exactly `name`; std::invalid_argument for any other name.
eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name);

/// Writes the parameter text. A double quote in a name or value cannot be
/// written: `out` is emptied and std::invalid_argument thrown.
void FormatCmdLineParams(std::string& out, const CmdLineParams& params);
/// As `FormatCmdLineParams` with each key replaced by its name (so in the
/// order of the names); std::invalid_argument for a key outside 0-3.
void BuildCmdLineParams(std::string& out, const CmdLineParamsByKey& params);

/// Empties `out` and reads the parameters of `text`. Never fails: reading
/// stops at the first thing it cannot read, keeping what was read. An
/// unquoted value runs to the next "--" (blanks included).
void ParseCmdLineParams(CmdLineParams& out, const std::string& text);
/// Adds the parameters with known names under their keys (overwriting);
/// `out` is not emptied first, unknown names are skipped.
void ParseCmdLineParamsByKey(CmdLineParamsByKey& out, const std::string& text);

} // namespace Kve
