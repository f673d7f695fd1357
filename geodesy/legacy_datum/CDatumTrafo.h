#pragma once
// The older layer's datum transformation definition. So far it carries its
// working set-up record and describes the set-up's map projection row by row
// for a property list; the transformation itself is not part of it yet.

#include <cstdint>
#include <string>

#include "geodesy/legacy_datum/DatumTrafoSetup.h"

class CDatumTrafo
{
public:
    CDatumTrafo();
    explicit CDatumTrafo(const sDatumTrafoSetup& setup);

    sDatumTrafoSetup& Setup() { return m_setup; }
    const sDatumTrafoSetup& Setup() const { return m_setup; }

    /// Parameter rows after the heading row 0 for the set-up's projection
    /// type: 0 outside types 1 to 22.
    std::int32_t GetProjectionRowCount() const;
    /// Caption and display value of projection row `row` (0 heading, 1 name,
    /// 2..5 origin, 6 scale factor, 7 and 8 the type's parameters, 9 the
    /// projection option). Returns the length of the value; 0 with both
    /// texts untouched when the projection type lies outside 1 to 22.
    std::int32_t GetProjectionRowText(std::int32_t row, std::string& caption,
                                      std::string& value) const;

private:
    sDatumTrafoSetup m_setup;
};

/// Name of a projection or local grid type (Windows-1252 text, as the
/// projection classes name themselves); empty for an unknown number.
std::string GetProjectionTypeName(int type);
/// Name of a datum shift or grid in the legacy shift list; empty when the
/// list has no such id. The shift list file is not read by this system yet,
/// so every id is unknown for now.
std::string GetShiftName(std::int16_t shiftId);
