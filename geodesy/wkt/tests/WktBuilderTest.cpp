// The WKT reader: what each malformed text reports, how datums, units and
// transformations are read, and the method dispatch.

#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// The ellipsoid, datum and CRS each have their own code (7030, 6326 and 4326). This text has no
// TOWGS84, and neither has kEd50: a TOWGS84 could add a definition of its own and upset ReadStep's
// count of one.
const std::string kWgs84 =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
    "84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
    "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],"
    "AUTHORITY[\"EPSG\",\"4326\"]]";
const std::string kEd50 =
    "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";

// The order of the ends matters: ED50 is the source and WGS 84 the target. The step is put in as
// it stands, so a test can pass a PARAM_MT, a CONCAT_MT or a damaged node.
std::string Transform(const std::string& step)
{
    return "TRANSFORM[\"ED50 to WGS 84\"," + kEd50 + "," + kWgs84 + "," + step + "]";
}

/// The transformation of the only definition a text gives.
const transformation* ReadStep(coordinate_manager& m, wkt_builder& builder, const std::string& step)
{
    // The read comes first, so the definition is fetched only when there is exactly one. After a
    // null the reason, if the reader gave one, is still in builder.message.
    if (!builder.read_string(Transform(step), m, false) || m.definition_count() != 1)
        return nullptr;
    return m.get_transformation_definition(0)->get_transformation();
}

// The result and the message are separate expectations, because a read can succeed and still leave
// a warning. The message is compared in full, including blanks at its end.
struct MessageCase
{
    const char* label;
    std::string text;
    bool result;
    std::string message;
};

} // namespace

// Each reader adds its text to the message when it fails and hands the failure to its caller,
// which adds its own. The message therefore runs from the innermost node outwards, and the first
// part names the real cause.
TEST(WktBuilder, MalformedTextsGiveTheirMessagesInnermostFirst)
{
    // For the ellipsoid of two numbers, SPHEROID has a name and one number, so the ellipsoid
    // reader reports first, then the geographic CRS, then the survey CRS. The parts are joined as
    // they are, with no separator added, so a change to the blanks in one text changes several
    // rows. TOWGS84 fails with three numbers as well as with eight; the form read elsewhere in
    // these tests has seven. The rows expecting true with a message are warnings: an unknown
    // matrix parameter or a METADATA without an area does not stop the read.
    const MessageCase cases[] = {
        {"empty", "", false, "WKT object is empty."},
        {"lone vertical CRS", "VERT_CS[\"NAP height\",VERT_DATUM[\"NAP\",2005]]", true, ""},
        {"ellipsoid of two numbers", "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137]]]", false,
         "Not enough parameters in ellipsoid. Could not construct Geographic CRSCreation of "
         "Geographic Survey CRS "
         "failed. "},
        {"meridian without longitude", "GEOGCS[\"G\",PRIMEM[\"P\"]]", false,
         "Not enough parameters in meridian. Could not construct Geographic CRSCreation of "
         "Geographic Survey CRS "
         "failed. "},
        {"TOWGS84 of three numbers", "GEOGCS[\"G\",DATUM[\"D\",TOWGS84[1,2,3]]]", false,
         "Construction of matrix transformation from towgs84 failed. Could not construct "
         "Geographic "
         "CRSCreation of Geographic Survey CRS failed. "},
        {"TOWGS84 of eight numbers", "GEOGCS[\"G\",DATUM[\"D\",TOWGS84[1,2,3,4,5,6,7,8]]]", false,
         "Construction of matrix transformation from towgs84 failed. Could not construct "
         "Geographic "
         "CRSCreation of Geographic Survey CRS failed. "},
        {"projected CRS without datum",
         "PROJCS[\"P\",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"k\",1]]", false,
         "Not of type proj_cs. Creation of Projected Survey CRS failed. "},
        {"unknown projection",
         "PROJCS[\"P\"," + kWgs84 + ",PROJECTION[\"Nowhere\"],PARAMETER[\"k\",1]]", false,
         "Projection could not be created. Projection could not be created. Creation of Projected "
         "Survey CRS "
         "failed. "},
        {"projection without parameters",
         "PROJCS[\"P\"," + kWgs84 + ",PROJECTION[\"Transverse_Mercator\"]]", false,
         "Projection could not be created. Creation of Projected Survey CRS failed. "},
        {"geographic CRS failing in a projected CRS",
         "PROJCS[\"P\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\"]]],PROJECTION[\"Mercator_1SP\"]]",
         false,
         "Not enough parameters in ellipsoid. Could not construct Geographic CRSGeographic CRS "
         "failure inside a "
         "Projected CRS. Creation of Projected Survey CRS failed. "},
        {"vertical CRS without name in a compound CRS",
         "COMPD_CS[\"C\"," + kWgs84 + ",VERT_CS[VERT_DATUM[\"V\",2005]]]", false,
         "Not enough parameters in vertical_cs parameter list. Vertical CRS failure inside a "
         "Compound CRS. "
         "Creation of Compound Survey CRS failed. "},
        {"vertical datum without name",
         "COMPD_CS[\"C\"," + kWgs84 + ",VERT_CS[\"V\",VERT_DATUM[]]]", false,
         "Not enough parameters in vertical datum parameter list. Vertical CRS failure inside a "
         "Compound CRS. "
         "Creation of Compound Survey CRS failed. "},
        {"transformation with one end", "TRANSFORM[\"T\"," + kEd50 + ",PARAM_MT[\"null\"]]", false,
         "Transformation definition does not have both from and to datum (geog_cs). "},
        {"unknown method", Transform("PARAM_MT[\"warp\",PARAMETER[\"dx\",1]]"), false,
         "Transformation not supported."},
        {"null with parameters", Transform("PARAM_MT[\"null\",PARAMETER[\"dx\",1]]"), false,
         "Transformation not supported."},
        {"method without parameters", Transform("PARAM_MT[\"position_vector\"]"), false,
         "Transformation not of param_mt type."},
        {"time-specific (a Helmert fixed at its reference epoch)",
         Transform("PARAM_MT[\"time_specific_position_vector\",PARAMETER[\"dx\",1]]"), true, ""},
        {"time-specific without parameters", Transform("PARAM_MT[\"time_specific_coordinate_frame\"]"), false,
         "Transformation not of param_mt type."},
        {"unknown matrix parameter", Transform("PARAM_MT[\"position_vector\",PARAMETER[\"dq\",1]]"),
         true, "Warning: unidentified parameter in matrix value list. "},
        {"NADCON without longitude file",
         Transform("PARAM_MT[\"nadcon\",PARAMETER[\"latitude_difference_file\",\"conus.las\"]]"),
         false, "Empty or no files specified in NADCON shift. "},
        {"NTv2 without file",
         Transform("PARAM_MT[\"ntv2\",PARAMETER[\"transformation_accuracy\",1]]"), false,
         "Empty or no file specified in NTv2 shift. "},
        {"CONCAT_MT without projections",
         Transform("CONCAT_MT[PARAM_MT[\"grid_shift\",PARAMETER[\"x\",1]]]"), false,
         "Construction of grid transformation failed. "},
        {"CONCAT_MT with a bad grid step",
         Transform(
             "CONCAT_MT[PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\",\"Topocentric\"]]]"),
         false,
         "Grid shift was present, but could not be created.Construction of grid transformation "
         "failed. "},
        {"engineering grid of one parameter",
         "TRANSFORM[\"L\",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",1]]]", false,
         "Not enough parameters in engineering grid. "},
        {"local CRS failing", "FITTED_CS[\"L\",GEOGCS[\"G\",PRIMEM[\"P\"]]]", false,
         "Not enough parameters in meridian. Could not construct Geographic CRSCreation of Local "
         "Survey CRS "
         "failed. "},
        {"metadata without area", kWgs84 + ",METADATA[\"M\",PARAMETER[\"t\",2020.5]]", true,
         "Failed to create area of use. "},
        {"vertical transformation without horizontal CRS",
         "TRANSFORM[\"H\",VERT_CS[\"A\"],VERT_CS[\"B\"],PARAM_MT[\"Vertical_Offset\",PARAMETER["
         "\"vertical_offset\","
         "1]]]",
         false,
         "No geographic CRS found - Vertical to vertical transformations are not currently "
         "supported. "},
        {"vertical transformation on an unknown datum",
         "TRANSFORM[\"H\",GEOGCS[\"Nowhere\"],VERT_CS[\"A\"],PARAM_MT[\"Vertical_Offset\","
         "PARAMETER[\"vertical_offset\",1]]]",
         false, "Vertical transformation referred to a non-existent horizontal CRS. "},
        {"vertical model without name",
         kWgs84 + ",TRANSFORM[\"H\",GEOGCS[\"WGS 84\"],VERT_CS[\"A\"],PARAM_MT[]]", false,
         "Vertical model does not have enough parameters."},
        {"vertical CONCAT_MT without models",
         kWgs84 + ",TRANSFORM[\"H\",GEOGCS[\"WGS 84\"],VERT_CS[\"A\"],CONCAT_MT[]]", false,
         "No models in concat_mt list of vertical transformation. "},
    };
    // Each row gets its own manager and builder, so datums or messages of one row cannot affect
    // the next. A failing row prints its label and the loop goes on.
    for (const MessageCase& c : cases)
    {
        coordinate_manager m;
        wkt_builder builder;
        EXPECT_EQ(builder.read_string(c.text, m, false), c.result) << c.label;
        EXPECT_EQ(builder.message, c.message) << c.label;
    }
}

TEST(WktBuilder, RootMustBeTheListOfATextAndMessagesStartAfresh)
{
    coordinate_manager m;
    wkt_builder builder;
    // A wkt_object made from a text is a list, even when the text holds one node. The GEOGCS is
    // its first child, and passing that child as the root is refused although its content is
    // valid.
    const wkt_object list(kWgs84);
    EXPECT_FALSE(builder.read(list.children().front(), m, false));
    EXPECT_EQ(builder.message, "Incorrect root WKT object submitted");
    EXPECT_TRUE(builder.read(list, m, false));
    // The same builder has just failed, so an empty message shows that a new read drops the text
    // of the one before.
    EXPECT_EQ(builder.message, "");
    EXPECT_EQ(m.get_survey_datum()->name(), "WGS 84");
    EXPECT_EQ(m.name(), "WGS 84");
}

// The second number can mean two things, and its size decides: 6356583.8 is above 1000 and is an
// axis, 294.9786982 is below and is the inverse flattening.
TEST(WktBuilder, SpheroidSecondNumberAbove1000IsTheSemiMinorAxis)
{
    wkt_builder builder;
    datum_ellipsoid e;
    ASSERT_TRUE(
        builder.read_ellipsoid(wkt_object("SPHEROID[\"Clarke 1866\",6378206.4,6356583.8]"), e));
    EXPECT_DOUBLE_EQ(e.semi_minor_axis(), 6356583.8);
    // The flattening is derived from the axes: 6378206.4 / (6378206.4 - 6356583.8) = 6378206.4 /
    // 21622.6, about 294.9787.
    EXPECT_NEAR(e.inverse_flattening(), 294.978698213898, 1e-9);
    // The flag says that SPHEROID had no UNIT, so metres were assumed. It describes the latest
    // ellipsoid read, and the next read, which has a UNIT, sets it back to false.
    EXPECT_TRUE(builder.ellipsoid_unit_implied);

    // In US survey feet both axes scale in the semi-minor form, only a in the flattening form.
    const double ft = 1200.0 / 3937.0;
    ASSERT_TRUE(builder.read_ellipsoid(
        wkt_object(
            "SPHEROID[\"C\",20925832.16,20855486.59,UNIT[\"US survey foot\",0.304800609601219]]"),
        e));
    EXPECT_NEAR(e.semi_major_axis(), 20925832.16 * ft, 1e-6);
    EXPECT_NEAR(e.semi_minor_axis(), 20855486.59 * ft, 1e-6);
    EXPECT_FALSE(builder.ellipsoid_unit_implied);
    ASSERT_TRUE(builder.read_ellipsoid(
        wkt_object(
            "SPHEROID[\"C\",20925832.16,294.9786982,UNIT[\"US survey foot\",0.304800609601219]]"),
        e));
    EXPECT_NEAR(e.semi_major_axis(), 20925832.16 * ft, 1e-6);
    // The inverse flattening is a ratio and must not be scaled; multiplied by the foot factor it
    // would come out near 89.9.
    EXPECT_NEAR(e.inverse_flattening(), 294.9786982, 1e-9);
}

TEST(WktBuilder, PrimeMeridianIsInDegreesUnderAGradUnit)
{
    coordinate_manager m;
    wkt_builder builder;
    // The meridian's number and the UNIT of the CRS do not belong together here: 2.33722917 is the
    // longitude of Paris in degrees, while the CRS counts its angles in grads.
    ASSERT_TRUE(
        builder.read_string("GEOGCS[\"NTF (Paris)\",DATUM[\"NTF\",SPHEROID[\"Clarke 1880 "
                            "(IGN)\",6378249.2,293.466021293627]],"
                            "PRIMEM[\"Paris\",2.33722917],UNIT[\"grad\",0.0157079632679489]]",
                            m, false));
    const geodetic_datum& datum = *m.get_datum(0);
    // Read as degrees the longitude is about 0.040792 radians. Read as grads it would be about
    // 0.036713, a tenth less, and longitudes counted from this meridian would be displaced.
    EXPECT_NEAR(datum.meridian().longitude(), 2.33722917 * std::numbers::pi / 180.0, 1e-15);
    EXPECT_NEAR(datum.unit().factor(), 0.0157079632679489, 1e-15);
    // The manager takes over the angular unit of the datum, so both must show the grad factor, pi
    // / 200.
    EXPECT_NEAR(m.angular_unit().factor(), 0.0157079632679489, 1e-15);

    // Without PRIMEM and SPHEROID the defaults stay: Greenwich and WGS 84.
    coordinate_manager bare;
    ASSERT_TRUE(builder.read_string("GEOGCS[\"G\",DATUM[\"D\"]]", bare, false));
    EXPECT_EQ(bare.get_datum(0)->meridian().code(), 8901);
    EXPECT_EQ(bare.get_datum(0)->ellipsoid().code(), 7030);
    // The DATUM name is kept as the identity of the datum, apart from the name of the CRS, which
    // is G here.
    EXPECT_EQ(bare.get_datum(0)->datum_identity().name(), "D");
}

TEST(WktBuilder, TowgsAddsWgs84AndOneDefinition)
{
    coordinate_manager m;
    wkt_builder builder;
    // The seven numbers are three translations, three rotations and the scale difference, in that
    // order. They describe the way from this datum to WGS 84, so the target has to be added when
    // the text does not contain it.
    ASSERT_TRUE(builder.read_string("GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID["
                                    "\"International 1924\",6378388,297],"
                                    "TOWGS84[-87,-98,-121,0.1,0.2,0.3,1.5]]]",
                                    m, false));
    ASSERT_EQ(m.datum_count(), 2);
    EXPECT_EQ(m.get_datum(1)->name(), "WGS 84");
    ASSERT_EQ(m.definition_count(), 1);
    const auto* matrix = dynamic_cast<const transformation_matrix*>(
        m.get_transformation_definition(0)->get_transformation());
    ASSERT_NE(matrix, nullptr);
    // TOWGS84 has no field for the rotation convention and is read as position vector. Taken as
    // coordinate frame, the same rotations would act with the opposite sign.
    EXPECT_EQ(matrix->rotation_conv(), position_vector_rotation);
    EXPECT_DOUBLE_EQ(matrix->translation().x, -87.0);
    // The rotation and the scale come back as the numbers in the text, not converted to radians or
    // to a plain factor.
    EXPECT_DOUBLE_EQ(matrix->rotation().z, 0.3);
    EXPECT_DOUBLE_EQ(matrix->scale_difference(), 1.5);
    EXPECT_EQ(m.get_survey_datum()->name(), "ED50") << "the first datum is the survey datum";
}

// Whether a datum is WGS 84 decides whether its TOWGS84 is used, so a false match on the name
// would lose the shift without a message.
TEST(WktBuilder, TowgsOfADatumNamedLikeWgs84IsKept)
{
    // PROJ names a datum of a proj string after its TOWGS84: the words
    // "WGS" and "84" in it must not make it the WGS 84 datum.
    coordinate_manager m;
    wkt_builder builder;
    ASSERT_TRUE(builder.read_string(
        "GEOGCS[\"unknown\",DATUM[\"Unknown based on International 1924 ellipsoid using "
        "towgs84=-87,-98,-121\","
        "SPHEROID[\"International 1924\",6378388,297],TOWGS84[-87,-98,-121,0,0,0,0]]]",
        m, false));
    ASSERT_EQ(m.datum_count(), 2);
    ASSERT_EQ(m.definition_count(), 1);
    // The definition must lead to the added WGS 84 datum, and the manager must report that one as
    // its WGS 84, not the datum whose long name only contains the same letters.
    EXPECT_EQ(m.get_transformation_definition(0)->target_end().name(), "WGS 84");
    EXPECT_EQ(m.wgs84_datum_name(), "WGS 84");

    // WGS 84 itself with a zero TOWGS84: nothing to add.
    coordinate_manager w;
    // Here source and target would be the same datum with a zero shift, so neither a second datum
    // nor a definition is wanted.
    ASSERT_TRUE(builder.read_string(
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563],"
        "TOWGS84[0,0,0,0,0,0,0]]]",
        w, false));
    EXPECT_EQ(w.datum_count(), 1);
    EXPECT_EQ(w.definition_count(), 0);
}

TEST(WktBuilder, MethodsAreFoundByNameOrByEpsgCode)
{
    // A rotation is included because the two conventions differ only in how rotations are applied;
    // with translations and scale alone they would give the same coordinates.
    const std::string params = "PARAMETER[\"dx\",1],PARAMETER[\"ex\",0.5],PARAMETER[\"ppm\",2]";
    // The first two rows are found by name, and a plain Helmert counts as coordinate frame. Bursa
    // is not a known name, so the EPSG code decides: 9606 is position vector and 9607 coordinate
    // frame. The authority's case does not matter here, unlike in the lookup of authorized
    // definitions, which compares it exactly.
    struct Case
    {
        std::string step;
        std::int32_t convention;
    } cases[] = {
        {"PARAM_MT[\"Position_Vector\"," + params + "]", position_vector_rotation},
        {"PARAM_MT[\"Helmert\"," + params + "]", coordinate_frame_rotation},
        {"PARAM_MT[\"Bursa\"," + params + ",AUTHORITY[\"EPSG\",\"9606\"]]",
         position_vector_rotation},
        {"PARAM_MT[\"Bursa\"," + params + ",AUTHORITY[\"epsg\",\"9606\"]]",
         position_vector_rotation},
        {"PARAM_MT[\"Bursa\"," + params + ",AUTHORITY[\"EPSG\",\"9607\"]]",
         coordinate_frame_rotation},
    };
    // The manager is new for each row because ReadStep accepts only a manager that ends up with
    // one definition.
    for (const Case& c : cases)
    {
        coordinate_manager m;
        wkt_builder builder;
        const auto* matrix =
            dynamic_cast<const transformation_matrix*>(ReadStep(m, builder, c.step));
        ASSERT_NE(matrix, nullptr) << c.step << builder.message;
        EXPECT_EQ(matrix->rotation_conv(), c.convention) << c.step;
        // The rotation keeps its sign under both conventions. The convention is stored beside it,
        // so code that applies the matrix must look at both.
        EXPECT_DOUBLE_EQ(matrix->rotation().x, 0.5);
    }
    // Another authority's code means nothing.
    coordinate_manager m;
    wkt_builder builder;
    EXPECT_EQ(
        ReadStep(m, builder, "PARAM_MT[\"Bursa\"," + params + ",AUTHORITY[\"KVE\",\"9606\"]]"),
        nullptr);
    EXPECT_EQ(builder.message, "Transformation not supported.");

    // Code 9604 under an unknown name: an abridged Molodensky.
    coordinate_manager mol;
    const auto* geo = dynamic_cast<const transformation_geographic*>(ReadStep(
        mol, builder, "PARAM_MT[\"Molo\",PARAMETER[\"dx\",-87],AUTHORITY[\"EPSG\",\"9604\"]]"));
    ASSERT_NE(geo, nullptr);
    // Variant 2 is the abridged form; the step named standard_molodensky gives variant 1 in the
    // same class.
    EXPECT_EQ(geo->method_variant(), 2);

    // The null method is accepted without parameters, where others fail. With a parameter it is
    // refused as not supported.
    coordinate_manager null;
    EXPECT_NE(
        dynamic_cast<const null_transformation*>(ReadStep(null, builder, "PARAM_MT[\"null\"]")),
        nullptr);
}

TEST(WktBuilder, PolynomialCoefficientsGoToTheirElement)
{
    coordinate_manager m;
    wkt_builder builder;
    // The letter chooses the table and the digits are the powers of u and v. The table is square
    // with dim columns, so a coefficient goes to element u * dim + v, and dim must be known first.
    // A0 stands before dim and is lost, while B0 stands after it and is kept as the constant term.
    const auto* poly = dynamic_cast<const transformation_polynomial*>(ReadStep(
        m, builder,
        "PARAM_MT[\"polynomial_transformation\",PARAMETER[\"A0\",0.25],PARAMETER[\"dim\",3],"
        "PARAMETER[\"Au1v2\",7.5],PARAMETER[\"B0\",2],PARAMETER[\"Bu0v1\",-1],PARAMETER[\"Au3v0\","
        "9],"
        "PARAMETER[\"Auxv1\",9],AREA[\"IRELAND\",BBOX[-11,-5,51,56]]]"));
    ASSERT_NE(poly, nullptr) << builder.message;
    const std::vector<double>& a = poly->coefficients_a();
    const std::vector<double>& b = poly->coefficients_b();
    // A dim of 3 gives 3 * 3 = 9 elements. The size is asserted before the elements are read, as a
    // shorter table would make the lines below read past its end.
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[1 * 3 + 2], 7.5);
    EXPECT_EQ(a[0], 0.0) << "a coefficient given before dim is ignored";
    EXPECT_EQ(b[0], 2.0);
    // Bu0v1 goes to element 0 * 3 + 1 = 1.
    EXPECT_EQ(b[1], -1.0);
    // Element 5 is where Au1v2 belongs, so it is left out. Au3v0 would come to 3 * 3 + 0 = 9, one
    // past the end, and Auxv1 has no readable power of u. Neither may write into the table.
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (i != 5)
        {
            EXPECT_EQ(a[i], 0.0) << "a power outside the table writes nothing: element " << i;
        }
    }
    EXPECT_EQ(poly->method_variant(), 11);
}

// The degree sets the size of the tables by its square, so it must be checked before memory is
// taken: 1000000000 would ask for 10^18 coefficients. Zero, negative, fractional and non-numeric
// values are refused too. Since 3 is accepted and 17 is not, the upper limit lies from 3 to 16.
TEST(WktBuilder, DamagedPolynomialDegreeFails)
{
    for (const char* dim : {"1000000000", "-5", "0", "2.5", "17", "x"})
    {
        coordinate_manager m;
        wkt_builder builder;
        // The degree is put in without quotes, so x reaches the reader as a bare word where a
        // number is expected.
        const std::string step =
            std::string("PARAM_MT[\"polynomial_transformation\",PARAMETER[\"dim\",") + dim +
            "],PARAMETER[\"Au0v0\",1]]";
        EXPECT_EQ(ReadStep(m, builder, step), nullptr) << dim;
        EXPECT_EQ(builder.message, "Failed to create poly transformation. ") << dim;
        // A refused polynomial must not leave a half-built definition in the manager.
        EXPECT_EQ(m.definition_count(), 0) << dim;
    }
}

TEST(WktBuilder, ProjectionsTakeTheirNameAndUnits)
{
    coordinate_manager m;
    wkt_builder builder;
    // Two names and codes compete here. PROJECTION_NAME describes the projection alone (Lo15,
    // 17515), while the PROJCS name and code 2046 describe the whole projected CRS.
    ASSERT_TRUE(builder.read_string(
        "PROJCS[\"Hartebeesthoek94 / Lo15\",GEOGCS[\"Hartebeesthoek94\",DATUM[\"Hartebeesthoek94\","
        "SPHEROID[\"WGS "
        "84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
        "PROJECTION[\"Transverse_Mercator_South_Orientated\"],PARAMETER[\"latitude_of_origin\",0],"
        "PARAMETER[\"central_meridian\",15],PARAMETER[\"scale_factor\",1],PARAMETER[\"false_"
        "easting\",0],"
        "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1],PROJECTION_NAME[\"Lo15\",AUTHORITY["
        "\"EPSG\",\"17515\"]],"
        "AUTHORITY[\"EPSG\",\"2046\"]]",
        m, false))
        << builder.message;
    const map_projection* p = m.get_map_projection();
    ASSERT_NE(p, nullptr);
    // The qualified call fixes which name() is read, the one of the projection_item base, which
    // PROJECTION_NAME fills.
    EXPECT_EQ(p->projection_item::name(), "Lo15");
    EXPECT_EQ(p->projection_item::code(), 17515);
    // The CRS code is kept in the manager's projection, apart from the code of the map projection
    // checked above. Mixing them would write 17515 as the code of the CRS.
    EXPECT_EQ(m.get_projection().code(), 2046);
    EXPECT_EQ(m.name(), "Hartebeesthoek94 / Lo15");
    EXPECT_EQ(m.get_name(component::projection, false), "Hartebeesthoek94 / Lo15");
}

/// The method's AUTHORITY is kept and written back; without one the
/// method has none.
TEST(WktBuilder, ProjectionMethodKeepsItsAuthority)
{
    // The %s is a mark for the replacement below, not a format for printf. It follows the closing
    // quote of the method name directly, so a replacement must start with its own comma, and an
    // empty one leaves a valid node.
    const std::string utm =
        "PROJCS[\"UTM 31N\"," + kEd50 + ",PROJECTION[\"Transverse_Mercator\"%s],"
        "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",3],"
        "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
        "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";
    // The second row sets what a missing authority looks like: an empty name and code -1.
    const struct
    {
        const char* authority;
        const char* name;
        std::int32_t code;
    } cases[] = {{",AUTHORITY[\"EPSG\",\"9807\"]", "EPSG", 9807}, {"", "", -1}};
    for (const auto& c : cases)
    {
        std::string text = utm;
        text.replace(text.find("%s"), 2, c.authority);
        coordinate_manager m;
        wkt_builder builder;
        ASSERT_TRUE(builder.read_string(text, m, false)) << builder.message;
        const map_projection* p = m.get_map_projection();
        ASSERT_NE(p, nullptr) << c.authority;
        EXPECT_EQ(p->method_authority().name(), c.name);
        EXPECT_EQ(p->method_authority().code(), c.code);

        const std::string written = wkt_writer().coordinate_manager_to_text(m, false);
        // The closing bracket is part of the search. In the row without an authority it proves
        // that nothing was written after the method name.
        EXPECT_NE(written.find(std::string("PROJECTION[\"Transverse_Mercator\"") + c.authority + "]"),
                  std::string::npos)
            << written;
        coordinate_manager again;
        ASSERT_TRUE(builder.read_string(written, again, false)) << builder.message;
        // The second writing is compared with the first, not with the input, because the writer
        // may lay out a text differently. Equality shows that reading and writing again loses
        // nothing that the writer puts out.
        EXPECT_EQ(wkt_writer().coordinate_manager_to_text(again, false), written);
    }
}

TEST(WktBuilder, MetadataIsReadWhereverItStands)
{
    coordinate_manager m;
    wkt_builder builder;
    // The first METADATA stands inside the compound CRS and the second at the top level. The
    // second has only a name: it leaves the values of the first in place and brings no message
    // about its missing area.
    ASSERT_TRUE(builder.read_string(
        "COMPD_CS[\"C\"," + kWgs84 +
            ",VERT_CS[\"MSL\",VERT_DATUM[\"Mean Sea Level\",2005],UNIT[\"metre\",1]],"
            "METADATA[\"survey\",PARAMETER[\"source\",\"EPSG\"],PARAMETER[\"code\",\"4979\"],"
            "PARAMETER[\"t\","
            "2020.5],PARAMETER[\"comment\",\"said so\"],AREA[\"North "
            "Sea\",BBOX[-4,9,51,62],AUTHORITY[\"EPSG\","
            "\"2\"]]]],METADATA[\"second\"]",
        m, false))
        << builder.message;
    EXPECT_EQ(builder.message, "");
    // The metadata is held by the builder, not by the manager, so it has to be taken from there
    // after the read.
    const crs_metadata& md = builder.metadata;
    EXPECT_EQ(md.name, "survey");
    EXPECT_EQ(md.source, "EPSG");
    // The code is quoted in the text and still read as a number.
    EXPECT_EQ(md.code, 4979);
    EXPECT_EQ(md.epoch, 2020.5);
    EXPECT_EQ(md.version, 0.0) << "a METADATA without version sets 0";
    EXPECT_EQ(md.comment, "said so");
    EXPECT_EQ(md.area.name(), "North Sea");
    // North is the fourth bound of BBOX, after south, which is 51 here.
    EXPECT_EQ(md.area.north(), 62.0);
    EXPECT_EQ(md.area.code(), 2);
    // The manager is named after the compound CRS; the METADATA name must not replace it.
    EXPECT_EQ(m.name(), "C");
    ASSERT_NE(m.survey_vertical_datum(), nullptr);
    EXPECT_EQ(m.survey_vertical_datum()->name(), "MSL");
}

TEST(WktBuilder, LocalGridForms)
{
    wkt_builder builder;
    engineering_grid grid;
    // This form has one common point, two scales and a single rotation in degrees, where another
    // form gives two azimuths.
    ASSERT_TRUE(builder.read_engineering_grid(
        wkt_object("PARAM_MT[\"engineering\",PARAMETER[\"x_local\",100],PARAMETER[\"y_local\",200],"
                   "PARAMETER[\"x_global\",500000],PARAMETER[\"y_global\",6000000],PARAMETER[\"x_"
                   "scale\",1],"
                   "PARAMETER[\"y_scale\",1],PARAMETER[\"local_rotation\",90]]"),
        grid));
    // A quarter turn about the common point.
    const vertex3d local = grid.to_local({500010.0, 6000000.0, 0.0});
    // The distance of 10 shows that the scale is kept. The next check finds all of it along local
    // y, so the axes have turned by 90 degrees. The absolute value leaves open which way they
    // turned.
    EXPECT_NEAR(std::hypot(local.x - 100.0, local.y - 200.0), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(local.y - 200.0), 10.0, 1e-9);

    coordinate_manager m;
    // This form has a second common point instead of scales and a rotation, which then follow from
    // the two pairs: local (0, 0) to (0, 100) and global (1000, 2000) to (1000, 2100) are both 100
    // long in the same direction, so the scale is 1 and there is no turn. An engineering step
    // needs no CRS at either end, unlike the other transformations.
    ASSERT_TRUE(builder.read_string(
        "TRANSFORM[\"L\",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",0],PARAMETER[\"y_local\",0]"
        ","
        "PARAMETER[\"x_global\",1000],PARAMETER[\"y_global\",2000],PARAMETER[\"x_local_to\",0],"
        "PARAMETER[\"y_local_to\",100],PARAMETER[\"x_global_to\",1000],PARAMETER[\"y_global_to\","
        "2100]]]",
        m, false))
        << builder.message;
    ASSERT_NE(m.get_local_grid(), nullptr);
    // Halfway between the two common points: 2050 - 2000 = 50 in y and no offset in x.
    const vertex3d p = m.get_local_grid()->to_local({1000.0, 2050.0, 0.0});
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 50.0, 1e-9);
}

TEST(WktBuilder, VerticalOffsetStep)
{
    coordinate_manager m;
    wkt_builder builder;
    // WGS 84 is read first because the vertical transformation refers to it by name only. The
    // method name is written with a blank here and with an underscore elsewhere, and both are
    // accepted.
    ASSERT_TRUE(builder.read_string(
        kWgs84 + ",TRANSFORM[\"WGS 84 to MSL\",GEOGCS[\"WGS 84\"],VERT_CS[\"MSL\"],"
                 "PARAM_MT[\"vertical offset\",PARAMETER[\"vertical_offset\",1.5],"
                 "UNIT[\"foot\",0.3048]]]",
        m, false))
        << builder.message;
    const vertical_datum* v = m.survey_vertical_datum();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "MSL");
    // The UNIT of the step applies to the offset, which is kept in metres: 1.5 * 0.3048 = 0.4572.
    EXPECT_NEAR(v->fixed_offset(-1), 1.5 * 0.3048, 1e-12);
}

/// A compound CRS names the vertical datum; the vertical transformation
/// after it brings its models and takes its place.
TEST(WktBuilder, VerticalTransformationReplacesTheCompoundsVerticalDatum)
{
    coordinate_manager m;
    wkt_builder builder;
    // Both nodes name their vertical CRS MSL. The one in the compound gives no models, so keeping
    // it and dropping the later one would lose the offset.
    ASSERT_TRUE(builder.read_string(
        "COMPD_CS[\"WGS 84 + MSL\"," + kWgs84 +
            ",VERT_CS[\"MSL\",VERT_DATUM[\"Mean Sea Level\",2005],UNIT[\"metre\",1]]],"
            "TRANSFORM[\"WGS 84 to MSL\",GEOGCS[\"WGS 84\"],VERT_CS[\"MSL\"],"
            "PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",2.5]]]",
        m, false))
        << builder.message;
    // One datum left means replaced, not added beside the first. The name cannot tell the two
    // apart, so the offset of 2.5 below proves which one stayed.
    EXPECT_EQ(m.vertical_datum_count(), 1);
    const vertical_datum* v = m.survey_vertical_datum();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "MSL");
    EXPECT_NEAR(v->fixed_offset(-1), 2.5, 1e-12);
}
