/*
 * Checks how yearly rates are applied to the seven parameters of a datum shift. Small builders
 * supply a definition, its rates and an epoch record; the first test runs them through
 * PropagateShiftDef for a table of epochs. The second stores the same records in a setup and
 * reaches them by slot number, then has a shift object created from them. Rounding to whole
 * numbers is checked at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geodesy/legacy_datum/ShiftEpochPropagation.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geometry/Rounding.h"

namespace
{

sTransformationRecord Definition()
{
    sTransformationRecord d{};
    d.fromDatum = 1;
    d.toDatum = 2;
    d.rotationConvention = 1;
    d.shiftId = 0;
    d.shiftKind = 20;
    d.dX = 10, d.dY = 20, d.dZ = 30, d.rX = 1, d.rY = 2, d.rZ = 3, d.scalePpm = 0.5;
    return d;
}

// Yearly changes: ten years move dX from 10 to 11 and scalePpm from 0.5 to 0.51.
sTransformationRecord Rates()
{
    sTransformationRecord r{};
    r.dX = 0.1, r.dY = 0.2, r.dZ = 0.3, r.rX = 0.01, r.rY = 0.02, r.rZ = 0.03, r.scalePpm = 0.001;
    return r;
}

sEpochRecord Epoch(int mode, double t0, double fixed, double dynamic)
{
    sEpochRecord e{};
    e.epochKind = mode;
    e.referenceEpoch = t0;
    e.fixedEpoch = fixed;
    e.dynamicEpoch = dynamic;
    return e;
}

} // namespace

TEST(ShiftEpochPropagation, StatusAndParametersByEpochMode)
{
    struct Case
    {
        sEpochRecord epoch;
        int status;
        double years; // elapsed years applied (0: plain copy)
    };
    // Mode 1 runs from the reference epoch to the fixed one, mode 2 to the dynamic one, falling
    // back to the fixed epoch when the dynamic one is 1900. A reference of 1900 is accepted but a
    // target of 1900 is not. Status 4 also covers equal epochs; an earlier target gives negative
    // years.
    const Case cases[] = {
        {Epoch(0, 0, 0, 0), 0, 0},
        {Epoch(3, 2010, 2020, 0), 3, 0},
        {Epoch(1, 1899.9, 2020, 0), 4, 0},
        {Epoch(1, 1900, 2020, 0), 1, 120},
        {Epoch(1, 2010, 1900, 0), 4, 0},
        {Epoch(1, 2010, 2020, 2030), 1, 10},
        {Epoch(2, 2010, 2020, 2030), 2, 20},
        {Epoch(2, 2010, 2020, 1900), 2, 10},
        {Epoch(2, 2010, 0, 0), 4, 0},
        {Epoch(1, 2010, 2010, 0), 4, 0},
        {Epoch(1, 2010, 2000, 0), 1, -10},
    };
    const sTransformationRecord definition = Definition();
    const sTransformationRecord rates = Rates();
    sRotationPointRecord center{1, 2, 1, 100, 200, 300};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        sTransformationRecord out{};
        sRotationPointRecord outCenter{};
        EXPECT_EQ(PropagateShiftDef(out, outCenter, definition, center, rates, c.epoch), c.status);
        EXPECT_EQ(std::memcmp(&out, &definition, 32), 0) << "bytes 0 to 31 never change";
        EXPECT_EQ(std::memcmp(&outCenter, &center, sizeof center), 0);
        EXPECT_DOUBLE_EQ(out.dX, 10 + 0.1 * c.years);
        EXPECT_DOUBLE_EQ(out.rZ, 3 + 0.03 * c.years);
        EXPECT_DOUBLE_EQ(out.scalePpm, 0.5 + 0.001 * c.years);
        // Statuses 0, 3 and 4 still fill the output, with an unchanged copy of the definition.
        if (c.years == 0) {
            EXPECT_EQ(std::memcmp(&out, &definition, sizeof out), 0);
        }
    }
}

TEST(ShiftEpochPropagation, SlotShiftsAndRounding)
{
    sDatumTrafoSetup record{};
    record.transformations[1] = Definition();
    record.rates[1] = Rates();
    record.epochs[1] = Epoch(1, 2010, 2020, 0);
    sTransformationRecord out{};
    sRotationPointRecord center{};
    // Slot numbers count from 1, so 2 reads index 1 of the three arrays. Ten years at 0.2 take dY
    // from 20 to 22.
    EXPECT_EQ(PropagateSlotShiftDef(out, center, record, 2), 1);
    EXPECT_DOUBLE_EQ(out.dY, 22);
    auto a = sEllipsoid::FromAxes("A", 6378137.0, 6356752.314, 1.0);
    auto b = sEllipsoid::FromAxes("B", 6377397.155, 6356078.963, 1.0);
    EXPECT_NE(CreateSlotDatumShift(record, 2, 0, a.get(), b.get()), nullptr);
    record.transformations[1].shiftKind = 13;
    EXPECT_EQ(CreateSlotDatumShift(record, 2, 0, a.get(), b.get()), nullptr) << "a kind the factory does not know";

    struct Round
    {
        double x;
        int expected;
    };
    // Halves go away from zero: -2.5 gives -3, where floor(x + 0.5) would give -2.
    for (const Round& r : {Round{2.5, 3}, Round{-2.5, -3}, Round{0.5, 1}, Round{-0.5, -1}, Round{2.4, 2},
                           Round{-2.4, -2}, Round{-0.0, 0}})
        EXPECT_EQ(RoundToInt(r.x), r.expected) << r.x;
}
