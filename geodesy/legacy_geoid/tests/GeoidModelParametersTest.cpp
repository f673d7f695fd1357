// The geodesy library's description of a geoid or level model as the older
// model record's codes.
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/GeoidModelParameters.h"

#include <gtest/gtest.h>

using Kve::geo2::datum_ellipsoid;
using Kve::geo2::grid_model_parameters;

TEST(GeoidModelParameters, CodesOfTheLibrarysDescription)
{
    const std::vector<std::pair<int, int>> formats = {
        {0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 16}, {5, 17}, {6, 10}, {7, 19}, {8, 10},
        {9, 28}, {10, 20}, {11, 21}, {12, 10}, {19, 10}, {20, 42}};
    for (const auto& [format, option] : formats)
    {
        grid_model_parameters p;
        p.set_file_format(format, false);
        EXPECT_EQ(FileOptionOf(p), option) << format;
        EXPECT_EQ(FileTypeOf(p), 0x8000);
    }
    for (const auto& [interpolation, option] : std::vector<std::pair<int, int>>{{0, 10}, {1, 11}, {2, 32}, {7, 10}})
    {
        grid_model_parameters p;
        p.set_interpolation(interpolation, false);
        EXPECT_EQ(CalcOptionOf(p), option) << interpolation;
    }
    for (const auto& [unit, code] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}})
    {
        grid_model_parameters p;
        p.set_file_unit_kind(unit, false);
        EXPECT_EQ(FileUnitOf(p), code) << unit;
    }
    struct Datum
    {
        datum_ellipsoid ellipsoid;
        int code;
    };
    for (const Datum& d : {Datum{datum_ellipsoid::construct_with_name("WGS 84", 6378137, 298.257223563), -2},
                           Datum{datum_ellipsoid::construct_with_name("GRS 1980", 6378137, 298.257222101), -3},
                           Datum{datum_ellipsoid::construct_with_name("Bessel 1841", 6377397.155, 299.1528128), 0}})
    {
        grid_model_parameters p;
        p.set_ellipsoid(d.ellipsoid, false);
        EXPECT_EQ(FileDatumOf(p), d.code) << d.ellipsoid.name();
    }
}

TEST(GeoidModelParameters, RecordFromTheDescription)
{
    grid_model_parameters p;
    p.set_code(7, false);
    p.set_name("Harbour geoid");
    p.set_file_format(9, false);
    p.set_interpolation(0, false);
    p.set_file_name("harbour.gtx", false);
    p.set_accuracy(0.04, false);
    CGeoidInfo r;
    r.Offset = 2.5;
    r.FromModelParameters(p);
    EXPECT_EQ(r.Id, 7);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.CalcOption, 10);
    EXPECT_EQ(r.FileOption, 28);
    EXPECT_EQ(r.GeoidName, "Harbour geoid");
    EXPECT_EQ(r.DatumName, "Harbour geoid");
    EXPECT_EQ(r.ShortName, "harbour");
    EXPECT_EQ(r.GeoidFile, "harbour.gtx") << "not found: the bare name";
    EXPECT_DOUBLE_EQ(r.StDev, 0.04);
    EXPECT_EQ(r.Offset, 2.5) << "fields it does not name keep their values";
    EXPECT_EQ(r.Mask, -999.0);

    // A special code is the built-in record.
    grid_model_parameters special;
    special.set_code(900, false);
    r.FromModelParameters(special);
    EXPECT_EQ(r.ShortName, "BFZ Vertical Offset Model");
    EXPECT_EQ(r.CalcOption, 32);
}
