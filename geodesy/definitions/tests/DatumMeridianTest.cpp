/*
 * Checks the catalogues of prime meridians and of spheres, both of which can be searched by code
 * or by name. A failed search does not throw: it returns an item with a sentinel value, so callers
 * have to inspect the result. Longitudes are held in radians whatever unit the item reports.
 * Equality compares the numeric value within a small tolerance and ignores the name.
 */
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/datum_sphere.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kve::geo2;

TEST(DatumMeridian, FifteenPredefined)
{
    // Rows stand in the same order as the predefined list, because the loop pairs them by index.
    // The longitudes are decimal degrees even where the unit column says grad or sexagesimal dms.
    const struct
    {
        int code;
        const char* name;
        const char* space;
        const char* unit;
        double degrees;
    } rows[] = {
        {8901, "Greenwich", "EPSG", "degree", 0},
        {8902, "Lisbon", "EPSG", "sexagesimal dms", -9.131906111},
        {8903, "Paris", "EPSG", "grad", 2.33722917},
        {8904, "Bogota", "EPSG", "sexagesimal dms", -74.080916667},
        {8905, "Madrid", "EPSG", "sexagesimal dms", -3.687375},
        {8906, "Rome", "EPSG", "sexagesimal dms", 12.452333333},
        {8907, "Bern", "EPSG", "sexagesimal dms", 7.439583333},
        {8908, "Jakarta", "EPSG", "sexagesimal dms", 106.807719444},
        {8909, "Ferro", "EPSG", "sexagesimal dms", -17.666666667},
        {8910, "Brussels", "EPSG", "sexagesimal dms", 4.367975},
        {8911, "Stockholm", "EPSG", "sexagesimal dms", 18.058277778},
        {8912, "Athens", "EPSG", "sexagesimal dms", 23.7163375},
        {8913, "Oslo", "EPSG", "sexagesimal dms", 10.722916667},
        {8914, "Paris RGS", "EPSG", "sexagesimal dms", 2.337208333},
        {8920, "Amsterdam", "KVE", "sexagesimal dms", 4.883875},
    };
    const auto items = datum_meridian::predefined();
    // This has to be a fatal assertion: the loop indexes rows by the size of items, so a longer
    // list would read past the end of the table.
    ASSERT_EQ(items.size(), 15u);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const auto& r = rows[i];
        const datum_meridian m = datum_meridian::construct_from_code(r.code);
        EXPECT_EQ(items[i].code(), r.code);
        EXPECT_EQ(m.name(), r.name);
        EXPECT_EQ(m.authority().name(), r.space) << r.name;
        EXPECT_EQ(m.unit().name(), r.unit) << r.name;
        // The factor is 180/pi, turning the stored radians into the table's degrees.
        EXPECT_NEAR(m.longitude() * 57.29577951308232, r.degrees, 1e-8) << r.name;
    }
    // Compared exactly, so the grad conversion must not lose a bit. Paris is 2.5969213 gon, and
    // times 0.9 that is the 2.33722917 degrees of the table.
    EXPECT_EQ(datum_meridian::paris().longitude(), 0.04079234439015428);
    EXPECT_EQ(datum_meridian::paris().unit().alias(), "gon");
    EXPECT_EQ(datum_meridian::construct_from_code(8910).unit().code(), 9110);
}

TEST(DatumMeridian, LookupsEqualityAndTexts)
{
    // Codes just outside the catalogue, and one in the gap between 8914 and 8920, give an empty
    // name and a full turn of 2 pi as longitude.
    for (int code : {8915, 8900, 8921})
    {
        const datum_meridian m = datum_meridian::construct_from_code(code);
        EXPECT_EQ(m.name(), "");
        EXPECT_EQ(m.longitude(), 2 * std::numbers::pi);
    }
    // Searching by name yields 8903 for this text, while the entry 8914 is reached through its
    // code.
    EXPECT_EQ(datum_meridian::construct_from_name("Paris RGS").code(), 8903);
    // Case is ignored, and the result carries the catalogue's spelling. An unknown name is kept as
    // given and gets code -1.
    EXPECT_EQ(datum_meridian::construct_from_name("GREENWICH").name(), "Greenwich");
    EXPECT_EQ(datum_meridian::construct_from_name("Nowhere").name(), "Nowhere");
    EXPECT_EQ(datum_meridian::construct_from_name("Nowhere").code(), -1);
    // The two offsets bracket the equality tolerance: 1.5e-11 radians still counts as equal and
    // 1.6e-11 does not.
    EXPECT_TRUE(datum_meridian("a", 1.0) == datum_meridian("b", 1.0 + 1.5e-11));
    EXPECT_FALSE(datum_meridian("a", 1.0) == datum_meridian("b", 1.0 + 1.6e-11));
    const datum_meridian g;
    EXPECT_EQ(g.parameter_text(13), "0.0000000000");
    EXPECT_EQ(g.parameter_text(4), "unknown parameter");
    EXPECT_EQ(g.parameter_text(14), "degree");
    EXPECT_EQ(g.unit().code(), 9102);
}

TEST(DatumSphere, PredefinedAndLookups)
{
    const datum_sphere w = datum_sphere::construct_from_code(7059);
    EXPECT_EQ(w.name(), "WGS 1984");
    EXPECT_EQ(w.radius(), 6378137);
    const datum_sphere n = datum_sphere::construct_from_code(9999);
    EXPECT_EQ(n.name(), "Nautical");
    EXPECT_EQ(n.unit().name(), "nautical mile");
    EXPECT_EQ(n.radius(), 6366707);
    // Zero, a negated code and 7030, which is an ellipsoid code, find no sphere. The radius of -1
    // marks the failure.
    for (int code : {0, -7035, 7030})
    {
        EXPECT_EQ(datum_sphere::construct_from_code(code).name(), "");
        EXPECT_EQ(datum_sphere::construct_from_code(code).radius(), -1);
    }
    // Several names lead to the GRS 1980 radius of 6371007, but ETRS89 is not among them and ends
    // in the -1 sentinel.
    EXPECT_EQ(datum_sphere::construct_from_name("ITRF2014").radius(), 6371007);
    EXPECT_EQ(datum_sphere::construct_from_name("grs80").radius(), 6371007);
    EXPECT_EQ(datum_sphere::construct_from_name("WGS84").name(), "WGS 1984");
    EXPECT_EQ(datum_sphere::construct_from_name("Authalic Earth").name(), "Earth");
    EXPECT_EQ(datum_sphere::construct_from_name("ETRS89").radius(), -1);
    EXPECT_EQ(datum_sphere::construct_from_name("NAD83").name(), "NAD83");
    EXPECT_EQ(w.parameter_text(7), "6378137.0000");
    EXPECT_EQ(w.parameter_text(10), "0.0");
    EXPECT_EQ(w.parameter_text(12), "unknown parameter");
    // Differences of 0.00009 and 0.0002 bracket the radius tolerance, again without regard to the
    // names.
    EXPECT_TRUE(datum_sphere("a", 100.0) == datum_sphere("b", 100.00009));
    EXPECT_FALSE(datum_sphere("a", 100.0) == datum_sphere("b", 100.0002));
}
