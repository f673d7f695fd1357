#pragma once
// Print-out lines of the projections: a label padded to 22 characters, then
// the value, then a line break.

#include <iomanip>
#include <ostream>
#include <string>

inline std::ostream& PrintLine(std::ostream& os, const char* label, const std::string& value)
{
    return os << std::left << std::setw(22) << label << std::right << value << "\n";
}

/// Numbers are written in the stream's current number format.
inline std::ostream& PrintNumber(std::ostream& os, const char* label, double value)
{
    return os << std::left << std::setw(22) << label << std::right << value << "\n";
}
