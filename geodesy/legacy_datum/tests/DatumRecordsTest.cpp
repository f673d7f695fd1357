/*
 * Checks the plain-data layer beneath the datum transformation: packing geoid and level ids into
 * one integer, normalising and comparing vertical definitions, and counting and classifying what a
 * set-up holds. The last test follows a set-up into live objects: a datum slot yields an
 * ellipsoid, and the projection is then created from the set-up with a pointer to that ellipsoid.
 * Set-ups start zero-filled, because a zero datum number ends the count.
 */
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(ModelIds, CombinedIdsSplitAndJoin)
{
    // A combined id keeps the level id in its upper 16 bits: 65536000 is 1000 * 65536 and splits
    // to 1000. Without an upper part, 0 and 999 fall to the default 1000, 1999 passes through and
    // 2000 gives 0.
    const std::pair<std::int32_t, std::int32_t> level[] = {
        {0, 1000}, {999, 1000}, {1000, 1000}, {1999, 1999}, {2000, 0}, {65536000, 1000},
        {1013 << 16, 1013}};
    for (auto [combined, id] : level)
        EXPECT_EQ(GetLevelModelId(combined), id) << combined;
    EXPECT_EQ(GetGeoidModelId(-5), -5);
    EXPECT_EQ(GetGeoidModelId(0), 0);
    EXPECT_EQ(GetGeoidModelId(65536000 + 7), 7);
    EXPECT_EQ(MakeHeightModelId(7, 1000), 1000 * 65536 + 7);
    EXPECT_EQ(MakeHeightModelId(7, 1013), 1013 * 65536 + 7);
    // Without a positive geoid id nothing is joined: 0 and -1 come back unchanged even with level
    // id 1013.
    EXPECT_EQ(MakeHeightModelId(0, 1013), 0);
    EXPECT_EQ(MakeHeightModelId(-1, 1013), -1);
    EXPECT_FALSE(IsGeoidModelId(1));
    EXPECT_FALSE(IsGeoidModelId(999));
    EXPECT_TRUE(IsGeoidModelId(2));
    EXPECT_TRUE(IsGeoidModelId(900));
    EXPECT_FALSE(IsLevelModelId(1000));
    EXPECT_FALSE(IsLevelModelId(1999));
    EXPECT_TRUE(IsLevelModelId(1900));
    for (int id : {0, 1, 900, 1000, 1900})
        EXPECT_TRUE(IsSpecialModelId(id));
}

TEST(DatumDefinition, NormaliseAndCompare)
{
    sDatumDef def;
    // The 0x5A fill means that the zeros checked below must have been written by InitDatumDef.
    std::memset(&def, 0x5A, sizeof def);
    InitDatumDef(def, -3);
    EXPECT_EQ(def.datumNumber, -3);
    EXPECT_EQ(def.geoidDatumNumber, 0);
    EXPECT_EQ(def.levelModelId, 1000);
    EXPECT_EQ(def.fixedVerticalOffset, 0);

    def.geoidModelId = 900;
    // The .pro ending is matched without regard to case, but just at the end of a name, so
    // model.pro.txt stays as it is. Level id 900 moves up by 1000.
    std::strcpy(def.geoidFileName, "Geoid.PRO");
    def.levelModelId = 900;
    std::strcpy(def.levelFileName, "model.pro.txt");
    NormaliseDatumDef(def);
    EXPECT_STREQ(def.geoidFileName, "Geoid.bfzvom");
    EXPECT_EQ(def.levelModelId, 1900);
    EXPECT_STREQ(def.levelFileName, "model.pro.txt");

    // A name at the limit is cut, never overrun.
    std::memset(def.geoidFileName, 'x', 256);
    // 256 characters plus .pro make 260; the longer replacement ending would make 263, so the
    // result is cut at 260.
    std::strcpy(def.geoidFileName + 256, ".pro");
    NormaliseDatumDef(def);
    EXPECT_EQ(std::strlen(def.geoidFileName), 260u);

    sDatumDef a, b;
    InitDatumDef(a, 1);
    InitDatumDef(b, 2);
    a.geoidModelId = b.geoidModelId = 5;
    std::strcpy(a.geoidFileName, "one");
    std::strcpy(b.geoidFileName, "two");
    // Neither datum numbers nor file names count in this comparison, and offsets are equal within
    // about a millimetre: 0.0009 passes, 0.0011 does not.
    b.fixedVerticalOffset = 0.0009;
    EXPECT_TRUE(DatumDefsEqual(a, b));
    b.fixedVerticalOffset = 0.0011;
    EXPECT_FALSE(DatumDefsEqual(a, b));
}

TEST(DatumSetup, CountsKindsAndMessages)
{
    sDatumTrafoSetup setup{};
    setup.datums[0].number = 1;
    setup.datums[1].number = 2;
    setup.datums[3].number = 4; // after a gap: not counted
    EXPECT_EQ(CountDatums(setup), 2);
    setup.transformations[0].fromDatum = 2;
    setup.transformations[0].toDatum = 1;
    setup.transformations[1].fromDatum = 3;
    EXPECT_EQ(CountTransformations(setup), 1);
    setup.datums[0].semiMajor = 6378137;
    setup.datums[0].inverseFlattening = 298.257223563;
    EXPECT_TRUE(IsUsableDatumSlot(setup, 0));
    EXPECT_FALSE(IsUsableDatumSlot(setup, 1));
    EXPECT_FALSE(IsUsableDatumSlot(setup, 5));

    InitDatumDef(setup.verticalDefinitions[0], 1);
    EXPECT_FALSE(SetupHasVerticalModel(setup));
    setup.verticalDefinitions[0].fixedVerticalOffset = 0.002;
    EXPECT_TRUE(SetupHasVerticalModel(setup));

    for (int kind : {4, 5, 8, 9, 19})
        EXPECT_EQ(GetShiftKindName(kind), "RDNAPTRANS") << kind;
    EXPECT_EQ(GetShiftKindName(17), "");
    EXPECT_EQ(GetShiftKindParameterCount(17), 7);
    EXPECT_EQ(GetShiftKindParameterCount(11), 3);
    EXPECT_TRUE(IsDatumOptionKind(3));
    EXPECT_TRUE(IsDatumOptionKind(8900));
    EXPECT_FALSE(IsTransformationKind(15));
    EXPECT_TRUE(IsTransformationKind(30));
    EXPECT_TRUE(IsTimeDependentKind(20));
    EXPECT_TRUE(IsMeridianPair(8900, 8901));
    EXPECT_EQ(GetSetupMessage(43030), "");
    EXPECT_EQ(GetSetupMessage(43020), "No Survey Datum defined");
}

TEST(DatumSetup, EllipsoidAndProjectionFromTheRecord)
{
    UnitLib::SetUnit(UnitLib::kMeters);
    sDatumTrafoSetup setup{};
    sDatumRecord& slot = setup.datums[0];
    slot.number = 1;
    std::strcpy(slot.spheroidName, "WGS 84   ");
    // The axis is stored in feet and has to be multiplied by metresPerUnit to come back to 6378137
    // m. The trailing blanks of the name are dropped too.
    slot.semiMajor = 6378137 / 0.3048;
    slot.metresPerUnit = 0.3048;
    slot.inverseFlattening = 298.257223563;
    auto ellipsoid = EllipsoidFromDatumSlot(slot);
    EXPECT_EQ(ellipsoid->name, "WGS 84");
    EXPECT_NEAR(ellipsoid->semiMajor, 6378137, 1e-6);
    EXPECT_EQ(ellipsoid->IsWgs84(), 2);

    setup.projectionType = 1;
    // The second value is 3 degrees in radians, the central meridian of UTM zone 31: (3 + 180) / 6
    // + 1 is 31.5, cut to 31.
    const double p[7] = {0, 0.05235987755982988, 500000, 0, 0.9996, 0, 0};
    std::memcpy(setup.projectionParameters, p, sizeof p);
    auto projection = CreateProjectionFromSetup(setup, ellipsoid.get());
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetZone(), 31);
    setup.projectionType = 999;
    EXPECT_EQ(CreateProjectionFromSetup(setup, ellipsoid.get()), nullptr);
}

} // namespace
