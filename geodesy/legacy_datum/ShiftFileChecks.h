#pragma once
// The names, captions and grid files of shift definitions, and the check
// that the files a definition needs are found in the geodetic data folders.

#include <cstdint>
#include <string>

/// Result bits of CheckShiftFiles.
inline constexpr std::uint32_t kShiftUnknown = 32;
inline constexpr std::uint32_t kShiftFilesMissing = 512;

std::string ShiftDefinitionName(int id);
std::string ShiftDefinitionFile(int id);
/// The definition's name for a meridian or when asked, else the kind's name.
std::string ShiftCaption(int id, int kind, bool useName);
/// Degrees of the built-in prime meridians 8901 to 8920, else 0.
double MeridianLongitude(int code);
/// The files a definition needs (0, 1 or 2, up to two names) and its kind;
/// -1 and kind -1 when the definition is not found.
int ShiftDefinitionFiles(int id, int& kind, std::string& file1, std::string& file2);
/// 0 when the definition needs no files or all are found; 32 when it is
/// unknown, 512 when files are missing. With `report` the set-up warning
/// naming them is written to the program log.
std::uint32_t CheckShiftFiles(int shiftId, bool report);
