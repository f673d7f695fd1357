/*
 * Checks how units are copied, compared, looked up among the predefined ones and read from WKT
 * text, and how items repair a bad unit or area. WKT cases pass through read_unit, which parses
 * the text and lets unit_from_wkt fill a unit that the caller has set beforehand, so a failed read
 * can be seen to leave it alone. length_item supplies the defaults that the abstract item base
 * needs, and the last test uses it to reach status, area and unit completion.
 */
#include "geodesy/definitions/geodetic_item.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/wkt/const_wkt_object.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kve::geo2;

namespace
{

// Returns false when the text gives no usable unit; the given unit then keeps its values.
bool read_unit(const char* text, unit_of_measure& unit)
{
    const wkt::const_wkt_object tree{std::string_view(text)};
    return unit_from_wkt(tree, unit);
}

/// A minimal concrete item: its default unit is "meter".
class length_item : public geodetic_item
{
public:
    // The unit that complete_unit falls back to when the present one cannot be used, as with the
    // factor -1 in the last test.
    void set_default_unit() override { set_unit(unit_of_measure::meter()); }
    void set_default_area() override { set_area(world_area()); }
    using unit_item::complete_unit;
};

} // namespace

TEST(UnitOfMeasure, CopyRulesAndEquivalence)
{
    unit_of_measure target(1.0, 2);
    const unit_of_measure untyped(0.5, 0);
    target = untyped; // no type in the source: the target keeps its own
    EXPECT_EQ(target.type(), 2);
    EXPECT_EQ(target.factor(), 0.5);
    target = unit_of_measure::foot();
    EXPECT_EQ(target.type(), 1);
    unit_of_measure moved(1.0, 2);
    unit_of_measure source(3.0, 0);
    // Moving takes the type as well, even 0, so the 2 is lost here while the copy above kept it.
    moved = std::move(source);
    EXPECT_EQ(moved.type(), 0);

    unit_of_measure u(0.0, 1);
    EXPECT_EQ(u.factor(), 1.0);
    // A factor this close to zero is treated like zero and becomes 1, which keeps later divisions
    // by the factor finite.
    u.set_factor(1e-12);
    EXPECT_EQ(u.factor(), 1.0);
    EXPECT_FALSE(u.is_defined());
    EXPECT_TRUE(unit_of_measure::degree().is_equivalent(unit_of_measure::sexagesimal_dms()));
    // Both factors are 1, so the kind of unit must count too. Type 10 below still passes as a
    // length.
    EXPECT_FALSE(unit_of_measure::meter().is_equivalent(unit_of_measure::radian()));
    EXPECT_TRUE(unit_of_measure::meter().is_equivalent(unit_of_measure(1.0, 10)));
    // These two bytes are the degree sign in UTF-8.
    EXPECT_EQ(unit_of_measure::degree().alias(), "\xC2\xB0");
}

TEST(UnitOfMeasure, PredefinedLookups)
{
    const double pi = std::numbers::pi;
    EXPECT_EQ(find_predefined_unit(unit_of_measure(pi / 180, 0), 12).code(), 9102);
    // The US survey foot and the foot differ by about 6e-7, so the factor comparison must be finer
    // than that.
    EXPECT_EQ(find_predefined_unit(unit_of_measure(0.30480060960121924, 0), 1).code(), 9003);
    EXPECT_EQ(find_predefined_unit(unit_of_measure(0.3048, 0), 1).name(), "foot");
    // The second argument limits the search: the factor of a foot is found with 1 but not with 2
    // or 5, and code -1 marks the miss.
    EXPECT_EQ(find_predefined_unit(unit_of_measure(0.3048, 0), 2).code(), -1);
    EXPECT_EQ(find_predefined_unit(unit_of_measure(0.3048, 0), 5).code(), -1);

    // No predefined unit has the factor 0.5, so the unit is named as user defined, typed as a
    // length, and keeps its factor.
    const unit_of_measure user = complete_unit_of_measure(unit_of_measure(0.5, 0), 0);
    EXPECT_EQ(user.name(), "user defined");
    EXPECT_EQ(user.alias(), "user");
    EXPECT_EQ(user.type(), 1);
    EXPECT_EQ(user.factor(), 0.5);
    unit_of_measure epsg_meter(1.0, 0);
    epsg_meter.set_authority(authority("EPSG", 9001));
    EXPECT_EQ(complete_unit_of_measure(epsg_meter, 1).alias(), "m");
    EXPECT_EQ(complete_unit_of_measure(epsg_meter, 0).alias(), "");

    EXPECT_EQ(unit_kind_of(unit_of_measure(0.3048, 1)), 255);
    EXPECT_EQ(unit_kind_of(unit_of_measure(1.0, 0)), 0);
    EXPECT_EQ(unit_kind_of(unit_of_measure::arcsecond()), 2);
    EXPECT_EQ(unit_from_unit_kind(4).authority().name(), "KVE");
    EXPECT_EQ(length_unit_or_meter(unit_of_measure::degree()).name(), "meter");
}

TEST(UnitOfMeasure, FromWkt)
{
    struct Case
    {
        const char* text;
        // Rows with false expect the starting values of the unit back: "kept", 2.0 and -1.
        bool read;
        const char* name;
        double factor;
        int code;
    };
    // A match with a predefined unit replaces the written name and code: "whatever" with 9122
    // becomes degree with 9102. A missing factor is taken from the name, so "Feet" gives 0.3048,
    // while "lonely" matches nothing and fails.
    const Case cases[] = {
        {R"(UNIT["whatever",0.0174532925199433,AUTHORITY["EPSG","9122"]])", true, "degree",
         std::numbers::pi / 180, 9102},
        {R"(UNIT["us survey FEET",0.304800609601219])", true, "US survey foot", 0.304800609601219,
         9003},
        {R"(UNIT["feet",0.3048])", true, "foot", 0.3048, 9002},
        {R"(UNIT["Feet"])", true, "foot", 0.3048, 9002},
        // An explicit factor outranks the name: this is a survey foot.
        {R"(UNIT["US feet",0.3048006096012192])", true, "US feet", 0.3048006096012192, -1},
        {R"(UNIT["Meters",1])", true, "meter", 1.0, 9001},
        {R"(UNIT["chain",20.1168,AUTHORITY["EPSG","9097"]])", true, "chain", 20.1168, 9097},
        {R"(UNIT["lonely"])", false, "kept", 2.0, -1},
        {R"(SPHEROID["x",1,2])", false, "kept", 2.0, -1},
    };
    for (const Case& c : cases)
    {
        // A new unit for each row, so values from an earlier row cannot hide a failed read.
        unit_of_measure unit("kept", "k", 1, 2.0, authority());
        EXPECT_EQ(read_unit(c.text, unit), c.read) << c.text;
        EXPECT_EQ(unit.name(), c.name) << c.text;
        EXPECT_DOUBLE_EQ(unit.factor(), c.factor) << c.text;
        EXPECT_EQ(unit.code(), c.code) << c.text;
    }
    unit_of_measure chain("x", "ch", 1, 1.0, authority());
    ASSERT_TRUE(read_unit(R"(UNIT["chain",20.1168,AUTHORITY["EPSG","9097"]])", chain));
    EXPECT_EQ(chain.alias(), "ch"); // the caller's alias stays
}

TEST(ItemBases, AuthorityStatusAreaAndUnitCompletion)
{
    EXPECT_FALSE(authority().is_complete());
    EXPECT_EQ(authority().code(), -1);
    // Code 0 counts as given; the default of -1 does not.
    EXPECT_TRUE(authority("EPSG", 0).is_complete());

    length_item item;
    EXPECT_FALSE(item.has_status());
    // A negative status is refused and the item stays without one.
    item.set_status(-3);
    EXPECT_FALSE(item.has_status());
    EXPECT_EQ(item.set_status(11), 11);
    EXPECT_TRUE(item.is_null_linked());

    item.set_area(area_of_use<double>("box", 10, 5, 0, 1));
    // West 10 lies beyond east 5, so the box is replaced by the world. Equal limits, as in the
    // next case, are kept.
    item.check_area();
    EXPECT_EQ(item.area().name(), "World");
    item.set_area(area_of_use<double>("line", 5, 5, 0, 1));
    item.check_area();
    EXPECT_EQ(item.area().name(), "line");
    // The order is west, east, south, north, unlike the order of the accessors checked below.
    const area_of_use<double> a("a", -10, 20, 40, 60);
    EXPECT_EQ(a.west(), -10);
    EXPECT_EQ(a.south(), 40);
    EXPECT_EQ(a.east(), 20);
    EXPECT_EQ(a.north(), 60);
    EXPECT_EQ(world_area().converted(2.0).code(), -1);

    item.set_unit(unit_of_measure(0.3048, 1));
    item.complete_unit();
    EXPECT_EQ(item.unit().name(), "foot");
    EXPECT_EQ(item.unit().code(), 9002);
    // A name already present outranks the match by factor, although 0.3048 is a foot.
    item.set_unit(unit_of_measure("my foot", "", 1, 0.3048, authority()));
    item.complete_unit();
    EXPECT_EQ(item.unit().name(), "my foot");
    item.set_unit(unit_of_measure("bad", "", 1, -1.0, authority()));
    item.complete_unit();
    EXPECT_EQ(item.unit().name(), "meter");
}
