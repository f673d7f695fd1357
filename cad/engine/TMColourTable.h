#pragma once
// The process-wide table of 64 pen colours the engine's drawing callbacks
// ask for by index. It starts as the 16 standard colours four times and can
// be replaced from the colour map and palette that "zaviriz.ini" beside the
// program names as current. Colours are 0x00BBGGRR (red in the low byte).
// Load the table before plotting, on the plotting thread.

#include <cstdint>
#include <string>

namespace Kve::TM
{

/// The classic 16-colour display palette; an index above 15 is taken
/// modulo 16, a negative one gives 0.
std::uint32_t GetStandardColour(int index);
/// Entry `index` taken as a 16-bit unsigned number; 64 and above read 63.
std::uint32_t GetColourTableEntry(int index);
/// Back to the 16 standard colours four times.
void ResetColourTable();
/// The value of `key` in `section` of the settings file; true when a
/// non-empty value (or `fallback`) was copied.
bool ReadIniValue(const std::string& section, const std::string& key, std::string& value,
                  const std::string& fallback);
/// Replaces the table from the current colour map and palette of the
/// settings file (nothing changes without the file).
void LoadColourMaps();
/// The same from a settings file at `path` (for callers and tests that
/// keep it elsewhere).
void LoadColourMapsFrom(const std::string& path);
/// The settings file beside the running program.
std::string ColourSettingsPath();

} // namespace Kve::TM
