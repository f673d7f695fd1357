/*
 * Maps a line type number to a fixed display name.
 */
#include "geometry/LineTypeNames.h"

std::string GetLineTypeName(std::int32_t lineType)
{
    switch (lineType)
    {
    case 0: return "Point";
    case 1: return "Single Line";
    case 2: return "Route";
    default: return "Unknown";
    }
}
