#pragma once
// The names of the survey-line types that lists and layout items show.

#include <cstdint>
#include <string>

/// "Point" 0, "Single Line" 1, "Route" 2, "Unknown" for any other type.
std::string GetLineTypeName(std::int32_t lineType);
