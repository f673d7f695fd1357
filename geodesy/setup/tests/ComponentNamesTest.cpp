/*
 * Checks how datums, projections, transformation definitions and the manager itself get their
 * names and codes from the EPSG dataset. Each manager test builds a coordinate_manager, by hand or
 * from WKT, runs one naming function over it and reads the names back. The shared dataset supplies
 * the expected EPSG names and codes.
 */
#include "geodesy/setup/tests/EpsgTestSupport.h"
#include "geodesy/setup/epsg_component_names.h"

#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using Kve::geo2::epsg_test::shared_dataset;

namespace
{


// Every datum made here has the WGS 84 ellipsoid and a default meridian, so the name is the only
// thing that differs between them.
geodetic_datum datum_named(const std::string& name)
{
    return geodetic_datum(name, datum_ellipsoid::construct_wgs84(), datum_meridian());
}

// Gives the projection as its projection_item base, so name() is looked up in that class.
projection_item& own(map_projection& projection)
{
    return projection;
}

} // namespace

TEST(ComponentNames, DisplayNames)
{
    // The prefixes PV_, P3_ and PG_ are dropped, while PX_ stays as part of the name; underscores
    // turn into spaces either way.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PV_Test_Name", "Test Name"}, {"PX_Test", "PX Test"}, {"P3_WGS_84", "WGS 84"},
        {"PG_WGS_84", "WGS 84"},       {"", ""}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(display_name(name), shown) << name;
}

TEST(ComponentNames, DatumsFromTheDataset)
{
    coordinate_manager manager;
    // Three ways in: a name the dataset knows, a name it does not know, and a meaningless name
    // with an EPSG code.
    manager.add_datum(datum_named("PG_WGS_84"));
    manager.add_datum(datum_named("PG_MyDatum"));
    geodetic_datum known = datum_named("anything");
    // The code 4326 alone must decide the result, since the name "anything" matches nothing
    // useful.
    static_cast<geodetic_item&>(known).set_authority(authority("EPSG", 4326));
    manager.add_datum(known);
    name_datums_from_epsg(shared_dataset(), manager);

    ASSERT_EQ(manager.datum_count(), 3);
    EXPECT_EQ(manager.get_datum(0)->name(), "WGS 84");
    EXPECT_EQ(manager.get_datum(0)->authority().code(), 4326);
    EXPECT_EQ(manager.get_datum(1)->name(), "MyDatum");
    // A datum that is not found still loses its prefix, but its code stays -1.
    EXPECT_EQ(manager.get_datum(1)->authority().code(), -1);
    const geodetic_datum* named = manager.get_datum(2);
    EXPECT_EQ(named->name(), "WGS 84");
    // The CRS and the datum inside it carry separate identities: 4326 for the geographic CRS, 6326
    // for its datum.
    EXPECT_EQ(named->datum_identity().name(), "World Geodetic System 1984 ensemble");
    EXPECT_EQ(named->datum_identity().authority().code(), 6326);
    EXPECT_EQ(named->datum_identity().authority().name(), "EPSG");
    EXPECT_NEAR(named->ellipsoid().semi_major_axis(), 6378137.0, 1e-6);
}

TEST(ComponentNames, ProjectionTransformationsAndManager)
{
    coordinate_manager manager;
    manager.add_datum_and_select(datum_named("PG_WGS_84"));
    map_projection* utm = manager.set_utm_projection(31, true);
    ASSERT_NE(utm, nullptr);
    // A blank method authority is set here, so that the code 16031 checked below has to come from
    // the naming.
    utm->set_method_authority(authority());
    manager.set_authority(component::projection, authority("EPSG", 32631));
    manager.add_datum(datum_named("ED50"));
    transformation_definition definition;
    // The definition refers to "WGS 84" while the manager's datum is still called "PG_WGS_84"; the
    // new name is built from the two datum names.
    definition.set_datum_names("ED50", "WGS 84");
    definition.set_name("unnamed");
    manager.add_transformation_definition(definition);

    name_from_epsg_dataset(shared_dataset(), manager, authority("EPSG", 32631));
    map_projection* named = manager.get_map_projection();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(own(*named).name(), "UTM zone 31N");
    // The conversion has a code of its own, 16031, apart from 32631, the code of the projected CRS
    // that uses it.
    EXPECT_EQ(named->method_authority().code(), 16031);
    EXPECT_EQ(manager.get_name(component::projection, false), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(manager.get_name(component::manager, false), "WGS 84 / UTM zone 31N");
    ASSERT_EQ(manager.definition_count(), 1);
    EXPECT_EQ(manager.get_transformation_definition(0)->name(), "ED50 to WGS 84");
}

TEST(ComponentNames, ProjectionWithoutCodesIsNamedAfterDatumAndMethod)
{
    coordinate_manager manager;
    manager.add_datum_and_select(datum_named("Unknown datum"));
    manager.set_name(component::survey_datum, "Unknown datum");
    map_projection* utm = manager.set_utm_projection(31, true);
    ASSERT_NE(utm, nullptr);
    // With neither a method code nor a CRS code to look up, the name has to be put together from
    // the survey datum and the method name.
    utm->set_method_authority(authority());
    utm->set_method_name("Transverse Mercator");
    name_from_epsg_dataset(shared_dataset(), manager, authority());
    EXPECT_EQ(manager.get_name(component::projection, false),
              "Unknown datum / Transverse Mercator");
    EXPECT_EQ(manager.get_name(component::manager, false), "Unknown datum / Transverse Mercator");
}

TEST(ComponentNames, ManagerReadFromWktAndNamed)
{
    const auto manager = coordinate_manager_from_wkt_named(
        shared_dataset(),
        R"(PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        authority("KVE", 7));
    // The WKT holds no AUTHORITY, so code 4326 must be found through the datum, while the manager
    // keeps the authority passed in, code 7.
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->datum_count(), 1);
    EXPECT_EQ(manager->get_datum(0)->name(), "WGS 84");
    EXPECT_EQ(manager->get_datum(0)->authority().code(), 4326);
    EXPECT_EQ(manager->get_authority(component::manager, false).code(), 7);
    EXPECT_EQ(manager->get_name(component::manager, false),
              manager->get_name(component::projection, false));
    EXPECT_NE(manager->get_name(component::manager, false).find("WGS 84"), std::string::npos)
        << manager->get_name(component::manager, false);
}
