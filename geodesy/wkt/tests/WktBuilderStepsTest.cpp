// The WKT reader's transformation steps and height models: grid shifts,
// projection-grid-projection chains, time-dependent Helmerts and their
// epoch, geoid models, and how top-level nodes share the datum they read.

#include "geodesy/definitions/engineering_datum.h"
#include "geodesy/definitions/geoid.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_builder.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// These two texts are the ends of the transformation that Step builds: kEtrs is the source and
// kOsgb the target. Their ellipsoids differ in semi-major axis (6378137 against 6377563.396), so a
// test can tell from that number alone which end a value was taken from.
const std::string kOsgb =
    "GEOGCS[\"OSGB36\",DATUM[\"OSGB_1936\",SPHEROID[\"Airy 1830\",6377563.396,299.3249646]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
const std::string kEtrs =
    "GEOGCS[\"ETRS89\",DATUM[\"ETRS_1989\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";

// Null means that the text failed to read or that the manager does not hold exactly one
// definition. The count covers the whole manager, so each call needs a fresh one, while the
// builder can be used again. The result is reached through m, so m must stay in scope while it is
// used.
const transformation* Step(coordinate_manager& m, wkt_builder& builder, const std::string& step,
                           const std::string& before = "")
{
    // The extra text goes in front of TRANSFORM as a sibling at the top level, so it must bring
    // its own trailing comma.
    const std::string text = before + "TRANSFORM[\"T\"," + kEtrs + "," + kOsgb + "," + step + "]";
    if (!builder.read_string(text, m, false) || m.definition_count() != 1)
        return nullptr;
    return m.get_transformation_definition(0)->get_transformation();
}

// Gives a projection step that carries its own ellipsoid as two axes. The parameters are joined in
// after a comma, so they must not be empty.
std::string Projection(const std::string& name, const std::string& parameters)
{
    return "PARAM_MT[\"" + name +
           "\",PARAMETER[\"semi_major\",6377563.396],PARAMETER[\"semi_minor\",6356256.909]," +
           parameters + "]";
}

} // namespace

TEST(WktBuilderSteps, NadconAndNtv2Grids)
{
    coordinate_manager m;
    wkt_builder builder;
    // The cast gives null both for a failed read and for a transformation of another class, so the
    // assertion covers both and the builder's message tells them apart.
    const auto* ntv2 = dynamic_cast<const transformation_grid*>(Step(
        m, builder,
        "PARAM_MT[\"ntv2\",PARAMETER[\"latitude_and_longitude_difference_file\",\"ntv2_0.gsb\"],"
        "PARAMETER[\"transformation_accuracy\",0]]"));
    ASSERT_NE(ntv2, nullptr) << builder.message;
    // The variant follows from the method and its files: ntv2 with its single file gives 3, while
    // nadcon below gives 2 for its HPGN pair.
    EXPECT_EQ(ntv2->method_variant(), 3);
    EXPECT_EQ(ntv2->extra_length(), 0.0) << "an accuracy of 0 is not set";
    ASSERT_NE(ntv2->get_shift(), nullptr);
    EXPECT_EQ(ntv2->get_shift()->first_file, "ntv2_0.gsb");
    EXPECT_EQ(ntv2->get_shift()->file_format, 6);

    coordinate_manager n;
    const auto* nadcon = dynamic_cast<const transformation_grid*>(
        Step(n, builder,
             "PARAM_MT[\"nadcon\",PARAMETER[\"latitude_difference_file\",\"FLHPGN.las\"],"
             "PARAMETER[\"longitude_difference_file\",\"FLHPGN.los\"],"
             "PARAMETER[\"transformation_accuracy\",0.05]]"));
    ASSERT_NE(nadcon, nullptr) << builder.message;
    EXPECT_EQ(nadcon->method_variant(), 2) << "HPGN files";
    EXPECT_EQ(nadcon->extra_length(), 0.05);
    // The longitude file takes the first place and the latitude file the second, although the step
    // names latitude first. The places follow the parameter names, not the order in the text.
    EXPECT_EQ(nadcon->get_shift()->first_file, "FLHPGN.los");
    EXPECT_EQ(nadcon->get_shift()->second_file, "FLHPGN.las");
}

TEST(WktBuilderSteps, ProjectionGridProjectionChain)
{
    // The same parameters serve the projection before the grid and the one after it, so the grid
    // shift is the only thing that differs between the two sides.
    const std::string tm =
        "PARAMETER[\"latitude_of_origin\",49],PARAMETER[\"central_meridian\",-2],"
        "PARAMETER[\"scale_factor\",0.9996012717],PARAMETER[\"false_easting\",400000],"
        "PARAMETER[\"false_northing\",-100000]";
    // The file names are the only inputs, so a change in the variant below can come from nothing
    // else. The projections must enclose the grid step, because the chain goes to grid
    // coordinates, shifts them and goes back.
    const auto chain = [&](const std::string& east, const std::string& north)
    {
        return "CONCAT_MT[" + Projection("Transverse_Mercator", tm) +
               ",PARAM_MT[\"grid_shift\",PARAMETER[\"easting_difference_file\",\"" + east +
               "\"],PARAMETER[\"northing_difference_file\",\"" + north +
               "\"],PARAMETER[\"coordinates\",\"topocentric\"],PARAMETER[\"interpolation_method\","
               "\"bilinear\"],"
               "PARAMETER[\"transformation_accuracy\",0.1],AUTHORITY[\"EPSG\",\"7953\"]]," +
               Projection("Transverse_Mercator", tm) + ",UNIT[\"metre\",1]]";
    };
    coordinate_manager m;
    wkt_builder builder;
    const auto* grid = dynamic_cast<const transformation_grid*>(
        Step(m, builder, chain("OSTN15_E.txt", "OSTN15_N.txt")));
    ASSERT_NE(grid, nullptr) << builder.message;
    EXPECT_EQ(grid->method_variant(), 12);
    EXPECT_EQ(grid->extra_length(), 0.1);
    // The code comes from the AUTHORITY inside the grid_shift step; neither CONCAT_MT nor
    // TRANSFORM has one here.
    EXPECT_EQ(grid->method_authority().code(), 7953);
    ASSERT_NE(grid->source_projection(), nullptr);
    // The flattening is derived from the step's two axes: 6377563.396 / (6377563.396 -
    // 6356256.909) is about 299.324961. The axes are rounded to millimetres, hence the tolerance
    // of 1e-5. A value near 298.257 would mean that the source CRS's ellipsoid had been used
    // instead.
    EXPECT_NEAR(grid->source_projection()->get_ellipsoid().inverse_flattening(), 299.3249646, 1e-5);
    EXPECT_EQ(grid->get_shift()->coordinate_kind, 4116);
    EXPECT_EQ(grid->get_shift()->component_kind, 15);

    // A second manager is needed because Step wants exactly one definition. With only one OSTN15
    // name the chain still reads as a grid transformation, but the variant falls to 0, so both
    // names must match for variant 12.
    coordinate_manager one;
    grid = dynamic_cast<const transformation_grid*>(
        Step(one, builder, chain("OSTN15_E.txt", "other.txt")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->method_variant(), 0) << "only one OSTN15 file";
}

// The names are tested without a builder, since the checks are static. Two kinds of match appear:
// a whole name, where case and underscores do not matter, and a beginning, which must match in
// case but may follow blanks and be followed by more text.
TEST(WktBuilderSteps, GridStepNames)
{
    EXPECT_TRUE(wkt_builder::is_horizontal_grid_name("horizontal offset model"));
    EXPECT_TRUE(wkt_builder::is_horizontal_grid_name("Horizontal_Offset_Model"));
    EXPECT_TRUE(wkt_builder::is_horizontal_grid_name("  grid_shift OSTN"));
    EXPECT_FALSE(wkt_builder::is_horizontal_grid_name("Grid_Shift"))
        << "begins-with is case-sensitive";
    EXPECT_TRUE(wkt_builder::is_projection_step_name("New Zealand Map Grid"));
    // A CONCAT_MT holds projection steps and grid steps side by side, so the name of a grid step
    // must not pass as a projection.
    EXPECT_FALSE(wkt_builder::is_projection_step_name("grid_shift"));
    EXPECT_TRUE(wkt_builder::is_vertical_offset_model_name("fixed height offset"));
    EXPECT_TRUE(wkt_builder::is_geoid_model_name("HEIGHT CORRECTION MODEL"));
    EXPECT_EQ(wkt_builder::model_parameter_id("ellipsoid"), 7);
    // Zero is a valid id here, so callers must compare with -1 to find an unknown name and cannot
    // test for zero.
    EXPECT_EQ(wkt_builder::model_parameter_id("kve_id"), 0);
    EXPECT_EQ(wkt_builder::model_parameter_id("other"), -1);
}

TEST(WktBuilderSteps, TimeDependentHelmertTakesTheMetadataEpoch)
{
    coordinate_manager m;
    wkt_builder builder;
    // The step gives its reference epoch as t_0 but no target epoch. That one comes from parameter
    // t of the METADATA node placed before the TRANSFORM. The rates therefore act over 2021.5 -
    // 2010 = 11.5 years.
    const auto* epoch = dynamic_cast<const transformation_matrix_epoch*>(
        Step(m, builder,
             "PARAM_MT[\"time_dependent_position_vector\",PARAMETER[\"dx\",0.05],PARAMETER[\"rate_"
             "dx\",0.001],"
             "PARAMETER[\"t_0\",2010],PARAMETER[\"matrix\",\"helmert_ra\"]]",
             "METADATA[\"M\",PARAMETER[\"t\",2021.5]],"));
    ASSERT_NE(epoch, nullptr) << builder.message;
    EXPECT_EQ(epoch->epoch_type, 2);
    EXPECT_EQ(epoch->reference_epoch, 2010.0);
    EXPECT_EQ(epoch->target_epoch, 2021.5);
    EXPECT_EQ(epoch->rotation_conv(), position_vector_rotation);
    EXPECT_EQ(epoch->matrix_variant(), 1);
    // Rates and epochs pass the value list first; "matrix" reaches the rate list.
    EXPECT_EQ(builder.message, "Failed to create area of use. "
                               "Warning: unidentified parameter in matrix value list. "
                               "Warning: unidentified parameter in matrix value list. "
                               "Warning: unidentified parameter in matrix rates list. ");
}

TEST(WktBuilderSteps, GeographicOffsetsMolodenskyAndNorway)
{
    coordinate_manager m;
    wkt_builder builder;
    const auto* offsets = dynamic_cast<const transformation_geographic*>(Step(
        m, builder,
        "PARAM_MT[\"geographic_offset_2d\",PARAMETER[\"ex\",0.001],PARAMETER[\"ey\",-0.002]]"));
    ASSERT_NE(offsets, nullptr) << builder.message;
    EXPECT_EQ(offsets->method_variant(), 0);
    // The step has no UNIT, and its offsets are then held in degrees, which is also the unit of
    // both CRSs.
    EXPECT_EQ(offsets->angular_unit().code(), unit_of_measure::degree().code());

    coordinate_manager s;
    const auto* standard = dynamic_cast<const transformation_geographic*>(
        Step(s, builder,
             "PARAM_MT[\"standard_molodensky\",PARAMETER[\"dx\",-375],PARAMETER[\"dy\",111]]"));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->method_variant(), 1);
    // The step gives no ellipsoids, so they come from the two CRSs, source first. Molodensky
    // formulas need the difference between them, here 6377563.396 - 6378137 = -573.604 in the
    // semi-major axis, and exchanging the ends would reverse its sign.
    EXPECT_NEAR(standard->source_ellipsoid().semi_major_axis(), 6378137.0, 1e-9);
    EXPECT_NEAR(standard->target_ellipsoid().semi_major_axis(), 6377563.396, 1e-9);

    coordinate_manager n;
    EXPECT_NE(
        dynamic_cast<const norway_offshore_transformation*>(Step(
            n, builder, "PARAM_MT[\"norway_offshore_interpolation\",PARAMETER[\"option\",1]]")),
        nullptr);
}

TEST(WktBuilderSteps, GeoidModels)
{
    coordinate_manager m;
    wkt_builder builder;
    // The full ETRS89 text stands first because the GEOGCS inside the TRANSFORM is a bare name,
    // which a vertical transformation looks up among the datums already read. Without it the read
    // would fail. The two steps of the CONCAT_MT give two models on one vertical datum, in the
    // order of the text.
    ASSERT_TRUE(builder.read_string(
        kEtrs + ",TRANSFORM[\"ETRS89 to ODN\",GEOGCS[\"ETRS89\"],VERT_CS[\"ODN "
                "height\",VERT_DATUM[\"ODN\",2005]],"
                "CONCAT_MT[PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_file\","
                "\"nowhere_geoid.gtx\"],"
                "PARAMETER[\"file_format\",\"gtx\"],PARAMETER[\"transformation_accuracy\",0.02],"
                "AUTHORITY[\"EPSG\",\"1234\"]],"
                "PARAM_MT[\"grid_shift\",PARAMETER[\"geoid_model_file\",\"site.pro\"],PARAMETER["
                "\"interpolation_method\",\"tin\"]]],AUTHORITY[\"KVE\",\"5\"]]",
        m, false))
        << builder.message;
    const vertical_datum* v = m.survey_vertical_datum();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "ODN height");
    ASSERT_EQ(v->models().size(), 2u);
    const auto* model = dynamic_cast<const geoid_model*>(v->models()[0]);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->get_geoid(), nullptr);
    EXPECT_EQ(model->get_geoid()->file_name(), "nowhere_geoid.gtx")
        << "a file not found keeps its text";
    // The model takes the code of its own PARAM_MT, not the code 5 that closes the TRANSFORM.
    EXPECT_EQ(model->authority_ref().code(), 1234);
    EXPECT_EQ(model->datum_name(), "ETRS89");
    const auto* local = dynamic_cast<const geoid_model*>(v->models()[1]);
    // A grid_shift step gives a geoid model too when it stands in a vertical transformation and
    // names a geoid_model_file.
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->get_geoid(), nullptr);
    EXPECT_EQ(local->get_geoid()->get_code(), 900)
        << "an unnamed TIN model is the local geoid height model";
    EXPECT_EQ(local->datum_name(), "Local Geoid Height Model");
    EXPECT_EQ(local->datum_index(), 0)
        << "a model datum the manager does not have: the horizontal datum's index";
}

TEST(WktBuilderSteps, TopLevelNodesShareTheirDatum)
{
    coordinate_manager m;
    wkt_builder builder;
    // The PROJCS has no GEOGCS of its own and can be read only because datums stand before it;
    // alone, such a text fails.
    ASSERT_TRUE(builder.read_string(
        kOsgb + "," + kEtrs +
            ",PROJCS[\"BNG\",PROJECTION[\"Transverse_Mercator\"],PARAMETER["
            "\"central_meridian\",-2],PARAMETER[\"scale_factor\",0.9996012717]]",
        m, false))
        << builder.message;
    EXPECT_EQ(m.datum_count(), 2);
    // The two rules point to different datums: the survey datum stays the first one read, OSGB36,
    // while the projection takes the latest, ETRS89. The semi-major axis below shows which one it
    // took.
    EXPECT_EQ(m.get_survey_datum()->name(), "OSGB36") << "the first datum is current";
    ASSERT_NE(m.get_map_projection(), nullptr);
    EXPECT_NEAR(m.get_map_projection()->get_ellipsoid().semi_major_axis(), 6378137.0, 1e-9)
        << "the projection stands on the datum read last";

    // A transformation end named only adds a datum of that name.
    coordinate_manager t;
    // A horizontal end with an unknown name is added as a new datum. A vertical transformation
    // treats the same case as an error.
    ASSERT_TRUE(builder.read_string(kEtrs +
                                        ",TRANSFORM[\"T\",GEOGCS[\"ETRS89\"],GEOGCS[\"Somewhere\"],"
                                        "PARAM_MT[\"geocentric_translation\",PARAMETER[\"dx\",1]]]",
                                    t, true))
        << builder.message;
    ASSERT_NE(t.find_datum("Somewhere"), nullptr);
    // Index 1 shows that the ETRS89 end was matched to the datum already at index 0 and not added
    // a second time.
    EXPECT_EQ(t.get_datum(1)->name(), "Somewhere");
    EXPECT_EQ(t.get_transformation_definition(0)->name(), "T");
}

TEST(WktBuilderSteps, AreasAndAuthorizedDefinitions)
{
    wkt_builder builder;
    area_of_use<double> area;
    // A wkt_object made from a text is the list around its nodes, so the AREA node is its first
    // child. The third bound is south and the fourth north, so three numbers leave north without a
    // value.
    ASSERT_TRUE(
        builder.read_area_of_use(wkt_object("AREA[\"A\",BBOX[1,2,3]]").children().front(), area));
    EXPECT_EQ(area.south(), 3.0);
    EXPECT_EQ(area.north(), 0.0) << "a missing bound reads as 0";

    // The lookup goes by kind, authority and code. The ellipsoid stands second, so the PRIMEM
    // before it has to be passed over.
    const std::vector<std::string> texts = {
        "PRIMEM[\"Paris\",2.33722917,AUTHORITY[\"EPSG\",\"8903\"]]",
        "SPHEROID[\"Airy 1830\",6377563.396,299.3249646,AUTHORITY[\"EPSG\",\"7001\"]]",
    };
    datum_ellipsoid e;
    EXPECT_TRUE(builder.read_authorized_ellipsoid(texts, "EPSG", 7001, e));
    EXPECT_NEAR(e.semi_major_axis(), 6377563.396, 1e-9);
    EXPECT_EQ(e.code(), 7001);
    // This reader is called directly, not through read_string, so the message is emptied by hand
    // for the comparison below to see the failed lookup alone.
    builder.message.clear();
    EXPECT_FALSE(builder.read_authorized_ellipsoid(texts, "epsg", 7001, e))
        << "authority names compare exactly";
    EXPECT_EQ(builder.message, "Not enough parameters in authorized definition. ");
    datum_meridian meridian;
    EXPECT_TRUE(builder.read_authorized_prime_meridian(texts, "EPSG", 8903, meridian));
    EXPECT_EQ(meridian.name(), "Paris");
}

TEST(WktBuilderSteps, LocalSurveyCrsAndCompoundAuthority)
{
    coordinate_manager m;
    wkt_builder builder;
    // One common point, local (0, 0) at global (1000, 2000), with unit scales and both azimuths
    // zero, makes the local grid a plain shift.
    ASSERT_TRUE(builder.read_string(
        "FITTED_CS[\"Site grid\"," + kEtrs +
            ",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",0],PARAMETER[\"y_local\",0],PARAMETER["
            "\"x_global\","
            "1000],PARAMETER[\"y_global\",2000],PARAMETER[\"x_scale\",1],PARAMETER[\"y_scale\",1],"
            "PARAMETER["
            "\"azimuth_local\",0],PARAMETER[\"azimuth_global\",0],AUTHORITY[\"KVE\",\"12\"]],"
            "DATUM[\"Site datum\",AUTHORITY[\"KVE\",\"7\"]]]",
        m, false))
        << builder.message;
    const engineering_datum& e = m.get_engineering_datum();
    EXPECT_EQ(e.name(), "Site grid");
    // The FITTED_CS name goes to the engineering datum, while the DATUM child gives its identity
    // with code 7. The code 12 belongs to the grid step and must not end up here.
    EXPECT_EQ(e.datum_identity().name(), "Site datum");
    EXPECT_EQ(e.datum_identity().code(), 7);
    ASSERT_NE(m.get_local_grid(), nullptr);
    // With no turn and no scaling the result is the difference from the common point: 1010 - 1000
    // = 10 and 2020 - 2000 = 20.
    const vertex3d p = m.get_local_grid()->to_local({1010.0, 2020.0, 0.0});
    EXPECT_NEAR(p.x, 10.0, 1e-9);
    EXPECT_NEAR(p.y, 20.0, 1e-9);

    // Without the grid node the local CRS reads its other children only.
    coordinate_manager bare;
    // The read succeeds without a grid, so a caller must check get_local_grid for null even after
    // success.
    EXPECT_TRUE(builder.read_string("FITTED_CS[\"Site\"," + kEtrs + "]", bare, false));
    EXPECT_EQ(bare.get_local_grid(), nullptr);

    coordinate_manager c;
    ASSERT_TRUE(builder.read_string(
        "COMPD_CS[\"ETRS89 + MSL\"," + kEtrs +
            ",VERT_CS[\"MSL\",VERT_DATUM[\"M\",2005]],AUTHORITY[\"EPSG\",\"9999\"]]",
        c, false));
    // The name and code of the compound go to the manager as a whole, not to the horizontal or
    // vertical CRS inside it.
    EXPECT_EQ(c.get_authority(component::manager, false).code(), 9999);
    EXPECT_EQ(c.get_name(component::manager, false), "ETRS89 + MSL");
}
