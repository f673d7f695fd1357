/*
 * Completes transformation, datum and projection records in place from freshly loaded shift and
 * spheroid lists. ApplyDatumOption tests the kind, so a record whose kind is still 0 has to go
 * through ResolveShiftId first or its option stays where it is.
 */
#include "geodesy/legacy_datum/TransformationOptions.h"

#include <cstring>

#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/CSpheroidList.h"

namespace
{
const CSpheroidInfo* SpheroidOf(const CSpheroidList& spheroids, const sDatumRecord& datum)
{
    // The name field may fill all 20 bytes without a terminator, hence the bounded length.
    const std::string name(datum.spheroidName, strnlen(datum.spheroidName, 20));
    if (const CSpheroidInfo* e = spheroids.FindByName(name))
        return e;
    // Reached only when the name is not listed; the axis is converted to metres for the
    // comparison.
    return spheroids.FindByAxes(datum.semiMajor * datum.metresPerUnit, datum.inverseFlattening);
}

void MoveOption(sTransformationRecord& t, const CShiftInfo& shift, sDatumRecord& datum)
{
    datum.optionShiftId = static_cast<std::int16_t>(shift.id);
    datum.optionKind = static_cast<std::int16_t>(shift.kind);
    // With the kind cleared, a second ApplyDatumOption returns at its first test.
    t.shiftId = 0;
    t.shiftKind = 0;
}
} // namespace

bool ResolveShiftId(sTransformationRecord& t)
{
    if (t.shiftId <= 0 || t.shiftKind != 0)
        return false;
    CShiftList list;
    list.Load();
    const CShiftInfo* e = list.Find(t.shiftId);
    if (!e)
        return false;
    t.shiftId = e->id;
    t.shiftKind = e->kind;
    return true;
}

bool ResolveShiftId(sTransformationRecord& t, sTransformationRecord& copy)
{
    const bool found = ResolveShiftId(t);
    // Copied even when nothing was found, so both records agree either way.
    copy.shiftId = t.shiftId;
    copy.shiftKind = t.shiftKind;
    copy.setting1 = t.setting1;
    copy.setting2 = t.setting2;
    return found;
}

void ApplyDatumOption(sTransformationRecord& t, sDatumRecord& from, sDatumRecord& to)
{
    if (t.shiftKind != 3 && t.shiftKind != 8900)
        return;
    CShiftList shifts;
    shifts.Load();
    CSpheroidList spheroids;
    spheroids.Load();
    const CShiftInfo* shift = shifts.Find(t.shiftId);
    const CSpheroidInfo* a = SpheroidOf(spheroids, from);
    const CSpheroidInfo* b = SpheroidOf(spheroids, to);
    // Both spheroids must be known, even if one alone would match; otherwise nothing changes.
    if (!shift || !a || !b)
        return;
    // When both datums share the spheroid, the first one gets the option.
    if (shift->fromSpheroid == a->id)
        MoveOption(t, *shift, from);
    else if (shift->fromSpheroid == b->id)
        MoveOption(t, *shift, to);
}

void ApplyDatumOption(sTransformationRecord& t, sDatumRecord& datum)
{
    ApplyDatumOption(t, datum, datum);
}

void ResolveRdnaptransIds(const sTransformationRecord& t, std::uint8_t* projection)
{
    std::int32_t type;
    std::int16_t id, kind;
    std::memcpy(&type, projection, 4);
    std::memcpy(&id, projection + 76, 2);
    std::memcpy(&kind, projection + 78, 2);
    if (type != 14 || id != 0 || kind != 0)
        return;
    CShiftList list;
    list.Load();
    const CShiftInfo* e = list.Find(t.shiftId);
    if (!e)
        return;
    const bool rd = e->kind == 4 || e->kind == 5 || e->kind == 8 || e->kind == 9;
    // An RD shift with id 1500 gives 1600, and other kinds give 158. The id is written even if the
    // list lacks it; the kind then stays 0.
    id = static_cast<std::int16_t>(rd ? t.shiftId + 100 : 158);
    std::memcpy(projection + 76, &id, 2);
    if (const CShiftInfo* grid = list.Find(id))
    {
        kind = static_cast<std::int16_t>(grid->kind);
        std::memcpy(projection + 78, &kind, 2);
    }
}
