/*
 * Checks the exact text the WKT writer gives for numbers, units, authorities, spheroids and prime
 * meridians, mostly as whole strings, so a change of rounding, quoting or order shows up here. The
 * writer tests build objects in code and call one writer method at a time. The last test goes the
 * other way: it parses the template strings, writes them back and compares.
 */
#include "geodesy/wkt/wkt_writer.h"

#include "geodesy/wkt/geodesy_names.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// A code of 0 gives an authority with an empty name as well, which lets the table below describe
// units without an AUTHORITY clause.
unit_of_measure unit_named(const std::string& name, std::int32_t type, double factor,
                           std::int32_t code)
{
    return unit_of_measure(name, "", type, factor, authority(code > 0 ? "EPSG" : "", code));
}

} // namespace

TEST(WktWriter, Numbers)
{
    wkt_writer writer;
    // The second argument caps the decimals and trailing zeros are dropped, so four decimals still
    // give "6378137" with no point.
    EXPECT_EQ(writer.format_number(6378137.0, 4), "6378137");
    EXPECT_EQ(writer.format_number(298.257223563, 10), "298.257223563");
    // A value too small for the default precision comes out as a plain "0", neither in exponent
    // form nor as "0.000".
    EXPECT_EQ(writer.format_number(1e-17), "0");
    EXPECT_EQ(writer.format_number(12.5), "12.5");
    writer.set_decimals(2);
    writer.set_decimals(-1); // ignored
    EXPECT_EQ(writer.get_decimals(), 2);
    writer.set_indented(true);
    // Both settings were changed above, so this shows that one call restores decimals and
    // indentation together.
    writer.reset_format();
    EXPECT_EQ(writer.get_decimals(), 0);
    EXPECT_FALSE(writer.is_indented());
}

TEST(WktWriter, AuthorityAndUnitTexts)
{
    const wkt_writer writer;
    struct row
    {
        unit_of_measure unit;
        const char* text;
    };
    // "metre" is written as "meter". A nameless unit gets the placeholder name when its factor
    // says something (0.3048), and no text at all when the factor is 1 and there is no authority.
    const row table[] = {
        {unit_named("metre", 1, 1.0, 9001), "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]"},
        {unit_named("degree", 2, M_PI / 180, 9102),
         "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9102\"]]"},
        {unit_named("", 1, 0.3048, 0), "UNIT[\"***UNKNOWN NAME***\",0.3048]"},
        {unit_named("", 1, 1.0, 0), ""},
        {unit_named("US survey foot", 1, 1200.0 / 3937, 9003),
         "UNIT[\"US survey foot\",0.3048006096012192,AUTHORITY[\"EPSG\",\"9003\"]]"},
    };
    for (const row& r : table)
        EXPECT_EQ(writer.unit_to_text(r.unit), r.text);
    EXPECT_EQ(writer.authority_to_text(authority("EPSG", 4326)), "AUTHORITY[\"EPSG\",\"4326\"]");
    // An authority needs both a name and a code above zero; lacking either, it is written as empty
    // text.
    EXPECT_EQ(writer.authority_to_text(authority("EPSG", 0)), "");
    EXPECT_EQ(writer.authority_to_text(authority("", 4326)), "");
}

TEST(WktWriter, SpheroidAndPrimeMeridianInBothStyles)
{
    datum_ellipsoid clarke("Clarke 1866", 6378206.4, 294.9786982138982);
    clarke.set_authority(authority("EPSG", 7008));
    clarke.set_unit(unit_named("US survey foot", 1, 1200.0 / 3937, 9003));
    // Style 0 gives the axis in metres and leaves the ellipsoid's unit out, even though one is
    // set.
    EXPECT_EQ(wkt_writer(0).spheroid_to_text(clarke),
              "SPHEROID[\"Clarke 1866\",6378206.4,294.9786982139,AUTHORITY[\"EPSG\",\"7008\"]]");
    // Style 1 divides the axis by the unit's factor and writes the unit too: 6378206.4 /
    // 0.3048006096 = 20925832.164. The inverse flattening is a ratio and stays the same.
    EXPECT_EQ(wkt_writer(1).spheroid_to_text(clarke),
              "SPHEROID[\"Clarke 1866\",20925832.164,294.9786982139,UNIT[\"US survey "
              "foot\",0.3048006096012192,AUTHORITY[\"EPSG\",\"9003\"]],AUTHORITY[\"EPSG\","
              "\"7008\"]]");
    // An inverse flattening of 0 stands for a sphere and is written as 0.
    datum_ellipsoid sphere("Sphere", 6371000.0, 0.0);
    EXPECT_EQ(wkt_writer(0).spheroid_to_text(sphere), "SPHEROID[\"Sphere\",6371000,0]");

    datum_meridian paris("Paris", 2.5969213 * M_PI / 200);
    paris.set_authority(authority("EPSG", 8903));
    wkt_writer writer;
    writer.set_decimals(2);
    // The longitude is written in degrees although grads are passed: 2.5969213 grads * 0.9 =
    // 2.33722917. The writer's two decimals do not shorten it.
    EXPECT_EQ(writer.prime_meridian_to_text(paris, unit_of_measure::grad()),
              "PRIMEM[\"Paris\",2.33722917,AUTHORITY[\"EPSG\",\"8903\"]]");
    writer.set_indented(true);
    EXPECT_NE(writer.prime_meridian_to_text(paris, unit_of_measure::grad()).find('\n'),
              std::string::npos);
}

TEST(GeodesyNames, TemplatesParseAndCarryTheirModelIds)
{
    for (const std::string* text : {&names::geoid_height_model_template,
                                    &names::height_correction_model_template,
                                    &names::local_height_level_template})
    {
        wkt_object tree;
        // Parsing yields a root without keyword that holds the template as its single child. The
        // ASSERT forms stop the test here, so front() is not reached on an empty list.
        ASSERT_TRUE(tree.parse(*text)) << *text;
        ASSERT_EQ(tree.children().size(), 1u);
        EXPECT_EQ(tree.children().front().write(false), *text);
    }
    wkt_object model(names::height_correction_model_template);
    const wkt_object* id = model.find_with_name("PARAMETER", "kve_id");
    ASSERT_NE(id, nullptr);
    // Attribute 0 is the parameter's name, so its value is attribute 1.
    EXPECT_EQ(id->attribute_as_string(1), "1900");
    EXPECT_NE(names::local_height_level_template.find("VERT_DATUM[\"Local Height Level "
                                                      "Model\",2005]"),
              std::string::npos);
}
