/*
 * Reads the option shift id of a datum and hangs the matching grid or prime meridian on the
 * caller's ellipsoid.
 */
#include "geodesy/legacy_datum/DatumOptions.h"

#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/NadconGrid.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

bool AttachPrimeMeridian(int shiftId, sEllipsoid& ellipsoid)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* e = list.Find(shiftId);
    // An unknown id or another kind leaves the ellipsoid untouched. On success the new meridian
    // replaces the one held before.
    if (!e || e->kind != 8900)
        return false;
    ellipsoid.primeMeridian = std::make_unique<CPrimeMeridian>(e->description, e->value);
    return true;
}

bool AttachPrimeMeridian(const sDatumRecord& datum, sEllipsoid& ellipsoid)
{
    return AttachPrimeMeridian(datum.optionShiftId, ellipsoid);
}

void AttachHarnGrid(const sDatumRecord& datum, sEllipsoid& ellipsoid)
{
    // The axis is converted to metres before it is handed over for the spheroid comparison.
    LoadNadConGrid(datum.optionShiftId, datum.semiMajor * datum.metresPerUnit,
                   datum.inverseFlattening, nullptr, &ellipsoid);
}
