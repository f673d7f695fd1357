// PARAM_MT nodes of every transformation kind: names, parameters, units,
// signs, order and authorities; each text read back through the WKT tree.

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// Radians per degree; angles go into the constructors in radians and are expected in the texts in
// degrees.
constexpr double deg = std::numbers::pi / 180.0;
// The complete UNIT node the writer puts into a metre parameter. It closes only itself, so the
// expected texts below add one more bracket to close the PARAMETER.
const std::string metre = "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]";

// Taking a reference lets the tests pass temporaries, which live until the call has returned its
// text.
std::string text_of(const wkt_writer& writer, const transformation& value, bool as_towgs84 = false)
{
    return writer.transformation_to_text(&value, as_towgs84);
}

/// The text must parse into one node that writes the same text again.
void expect_reads_back(const std::string& text)
{
    // The parsed object is a list whose children are the top-level nodes, so the written text is
    // found one level down.
    const wkt_object tree(text);
    // A failed ASSERT leaves only this helper, not the calling test; it keeps front() from being
    // used on an empty list.
    ASSERT_EQ(tree.children().size(), 1u) << text;
    EXPECT_EQ(tree.children().front().write(false), text);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(WktTransformationWriter, HelmertMethodsFromValuesAndAuthority)
{
    const wkt_writer writer;
    const unit_of_measure m = unit_of_measure::meter(), sec = unit_of_measure::arcsecond(),
                          ppm = unit_of_measure::part_per_million();

    // Translations only: geocentric translation with dx, dy, dz alone.
    const transformation_matrix shift({-87, -98, -121}, m);
    // No rotation, scale or centre is given, so the method is a plain translation and no
    // zero-valued ex, ey, ez or ppm appears.
    const std::string shift_text = writer.matrix_transformation_to_text(shift);
    EXPECT_EQ(shift_text, "PARAM_MT[\"geocentric_translation\",PARAMETER[\"dx\",-87," + metre +
                              "],PARAMETER[\"dy\",-98," + metre + "],PARAMETER[\"dz\",-121," + metre +
                              "],AUTHORITY[\"EPSG\",\"9603\"]]");
    expect_reads_back(shift_text);
    wkt_object geocentric;
    // With true as the last argument the same matrix gets code 1031 in place of the 9603 seen
    // above.
    ASSERT_TRUE(writer.write_matrix_transformation(shift, geocentric, false, true));
    EXPECT_TRUE(contains(geocentric.write(false), "AUTHORITY[\"EPSG\",\"1031\"]"));

    struct row
    {
        std::int32_t convention;
        vertex3d origin;
        const char* name;
        const char* code;
    };
    // Convention and rotation centre together choose the method. Without a centre the convention
    // decides the name; with one both conventions are called molodensky_badekas, and only the
    // code, 9636 or 1063, still tells them apart.
    for (const row& r : {row{position_vector_rotation, {}, "position_vector", "9606"},
                         row{coordinate_frame_rotation, {}, "coordinate_frame", "9607"},
                         row{coordinate_frame_rotation, {3900000, 300000, 5000000}, "molodensky_badekas", "9636"},
                         row{position_vector_rotation, {3900000, 300000, 5000000}, "molodensky_badekas", "1063"}})
    {
        const transformation_matrix matrix({-89.5, -93.8, -123.1}, {0.1, -0.2, -0.156}, r.origin, 1.2, m, sec, ppm,
                                           r.convention, 0);
        const std::string text = writer.matrix_transformation_to_text(matrix);
        SCOPED_TRACE(text);
        expect_reads_back(text);
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // same form is used throughout these tests.
        EXPECT_EQ(text.rfind(std::string("PARAM_MT[\"") + r.name + "\",", 0), 0u);
        // The second closing bracket ends the PARAM_MT, which makes the method's authority its
        // last child and tells it from the authorities inside UNIT nodes.
        EXPECT_TRUE(contains(text, std::string("AUTHORITY[\"EPSG\",\"") + r.code + "\"]]"));
        // Values as stored, rotations unchanged in sign, in their units.
        EXPECT_TRUE(contains(text, "PARAMETER[\"ez\",-0.156,UNIT[\"arcsecond\""));
        EXPECT_TRUE(contains(text, "PARAMETER[\"ppm\",1.2,UNIT["));
        // Testing x alone is enough, as the rows have either an all-zero origin or one with three
        // nonzero coordinates.
        const bool centre = r.origin.x != 0;
        EXPECT_EQ(contains(text, "PARAMETER[\"cx\",3900000,"), centre);
        if (centre)
        {
            // Guarded because without a centre find returns npos, the largest value, and the
            // comparison would fail.
            EXPECT_LT(text.find("\"cz\""), text.find("\"dx\""));
        }
    }

    // A stored method authority names the method; an unknown one is refused.
    transformation_matrix named({1, 2, 3}, {0.1, 0.2, 0.3}, 0.5, m, sec, ppm, coordinate_frame_rotation, 1);
    // The stored code wins over the convention: coordinate_frame_rotation alone would give
    // coordinate_frame, but 1033 makes it position_vector with an extra matrix parameter before
    // the values.
    named.set_method_authority(authority("EPSG", 1033));
    const std::string named_text = writer.matrix_transformation_to_text(named);
    EXPECT_EQ(named_text.rfind("PARAM_MT[\"position_vector\",PARAMETER[\"matrix\",\"helmert_ra\"],PARAMETER[\"dx\"", 0),
              0u)
        << named_text;
    EXPECT_TRUE(contains(named_text, "AUTHORITY[\"EPSG\",\"1033\"]]"));
    named.set_method_authority(authority("EPSG", 9999));
    wkt_object refused;
    EXPECT_FALSE(writer.write_matrix_transformation(named, refused, false, false));
    // A refusal must also leave the output node untouched, so that a caller is not left with half
    // a PARAM_MT.
    EXPECT_TRUE(refused.children().empty());

    // Accuracy (parameter 22) follows the values, before the authority.
    transformation_matrix accurate({1, 2, 3}, m);
    // The expected text below is one unbroken piece, so it also fixes the place of the accuracy:
    // right before the authority that closes the node.
    accurate.set_extra_length(1.5, false);
    EXPECT_TRUE(contains(writer.matrix_transformation_to_text(accurate),
                         "PARAMETER[\"transformation_accuracy\",1.5," + metre + "],AUTHORITY[\"EPSG\",\"9603\"]]"));
}

TEST(WktTransformationWriter, TimeDependentHelmert)
{
    // Not const, because the test resets metadata() itself. transformation_to_text works on const
    // writers too, yet it records an epoch here, so a writer carries state from one call to the
    // next.
    wkt_writer writer;
    helmert_rates rates;
    rates.translation = {0.1, 0.2, -0.3};
    rates.rotation = {0.001, 0, 0};
    rates.scale = 0.02;
    struct row
    {
        std::int32_t epoch_type;
        std::int32_t convention;
        const char* t_trans;
        const char* name;
        const char* code;
    };
    // The epoch type decides what t_trans says. A fixed epoch writes the given 2020.5, the current
    // epoch writes no t_trans at all, and a time-specific one writes the reference epoch 2010,
    // ignoring 2020.5. As for the static Helmert, the convention chooses the name and code.
    for (const row& r :
         {row{epoch_types::fixed_epoch, position_vector_rotation, "2020.5", "time_dependent_position_vector", "1053"},
          row{epoch_types::current_epoch, coordinate_frame_rotation, nullptr, "time_dependent_coordinate_frame",
              "1056"},
          // A time-specific definition is used at its reference epoch.
          row{epoch_types::time_specific, position_vector_rotation, "2010", "time_dependent_position_vector", "1053"}})
    {
        // Clears what the previous row left; otherwise its name and epoch could satisfy the checks
        // at the end of the loop.
        writer.metadata() = crs_metadata{};
        const transformation_matrix_epoch matrix(r.epoch_type, 2010.0, 2020.5, {1, 2, 3}, {0.1, 0.2, 0.3}, {}, 0.5,
                                                 rates, unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                                 unit_of_measure::part_per_million(), r.convention, 0, false);
        const std::string text = writer.transformation_to_text(&matrix, false);
        SCOPED_TRACE(text);
        expect_reads_back(text);
        EXPECT_EQ(text.rfind(std::string("PARAM_MT[\"") + r.name + "\",PARAMETER[\"dx\",1,", 0), 0u);
        // Rates get three more decimals than the values' unit allows.
        EXPECT_TRUE(contains(text, "PARAMETER[\"rate_dz\",-0.3," + metre));
        EXPECT_TRUE(contains(text, "PARAMETER[\"rate_ex\",0.001,UNIT[\"arcsecond\""));
        EXPECT_TRUE(contains(text, "PARAMETER[\"t_0\",2010,UNIT[\"year\""));
        // A null t_trans in the row means that the parameter must be absent, not merely empty.
        EXPECT_EQ(contains(text, "\"t_trans\""), r.t_trans != nullptr);
        if (r.t_trans)
        {
            EXPECT_TRUE(contains(text, std::string("PARAMETER[\"t_trans\",") + r.t_trans + ",UNIT[\"year\""));
        }
        EXPECT_TRUE(contains(text, std::string("AUTHORITY[\"EPSG\",\"") + r.code + "\"]]"));
        // The opening quote in the search keeps "ppm" from matching inside "rate_ppm". Together
        // the two checks fix the order: values, then rates, then epochs.
        EXPECT_LT(text.find("\"ppm\""), text.find("\"rate_dx\""));
        EXPECT_LT(text.find("\"rate_ppm\""), text.find("\"t_0\""));
        // The writer keeps the epoch of the coordinates for its METADATA.
        EXPECT_EQ(writer.metadata().name, "time_dep");
        // Compared with the matrix's own field because the rows end up with different epochs, and
        // the current-epoch row has no number to write down here.
        EXPECT_EQ(writer.metadata().epoch, matrix.effective_epoch);
    }
    // A rotation centre comes first, as in the Molodensky-Badekas PARAM_MT.
    const transformation_matrix_epoch centred(epoch_types::fixed_epoch, 2010.0, 2020.5, {1, 2, 3}, {}, {10, 20, 30},
                                              0, rates, unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                              unit_of_measure::part_per_million(), position_vector_rotation, 0, true);
    const std::string centred_text = writer.transformation_to_text(&centred, false);
    // The centre does not change the method here: the name stays time_dependent_position_vector,
    // whereas a static Helmert with a centre becomes molodensky_badekas.
    EXPECT_EQ(centred_text.rfind("PARAM_MT[\"time_dependent_position_vector\",PARAMETER[\"cx\",10,", 0), 0u)
        << centred_text;
    const transformation_matrix_epoch none(epoch_types::no_epoch, 2010.0, 2020.5, {1, 2, 3}, {}, {}, 0, rates,
                                           unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                           unit_of_measure::part_per_million(), position_vector_rotation, 0, false);
    // A marker, to show whether the next call touches the name.
    writer.metadata().name = "kept";
    const std::string text = writer.transformation_to_text(&none, false);
    // The matrix was built with 2010 and 2020.5, but without an epoch type neither is used: t_0 is
    // written as 0 and t_trans is left out.
    EXPECT_TRUE(contains(text, "PARAMETER[\"t_0\",0,")) << text;
    EXPECT_FALSE(contains(text, "t_trans")) << text;
    EXPECT_EQ(writer.metadata().name, "kept");
    // The name survives, but the epoch reads 0 after the call, although the writer was used for a
    // fixed-epoch matrix just before.
    EXPECT_EQ(writer.metadata().epoch, 0.0);
}

TEST(WktTransformationWriter, PolynomialCoefficientOrder)
{
    const wkt_writer writer;
    // Each coefficient holds its index plus one, negative in b, so a value in the text shows the
    // slot it came from. With index = 3 * u + v, Au1v2 is a[5] = 6 and Bu2v0 is b[6] = -7.
    std::vector<double> a(9), b(9);
    for (std::size_t k = 0; k < 9; ++k)
        a[k] = static_cast<double>(k + 1), b[k] = -static_cast<double>(k + 1);
    // The polynomial's PARAM_MT has no method name or code that could tell the rotation convention
    // of its inner matrix. The writer therefore turns the sign, and ex 0.5 comes out as -0.5,
    // whereas a Helmert matrix written alone keeps its sign and changes its name.
    const transformation_matrix inner({1, 2, 3}, {0.5, 0, 0}, 0.0, unit_of_measure::meter(),
                                      unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                      coordinate_frame_rotation, 0);
    const transformation_polynomial polynomial(11, a, b, {-8, 53.5, 0}, 0.1, 2.0,
                                               area_of_use<double>("Ireland", -11, -5, 51, 56), &inner);
    const std::string text = writer.transformation_to_text(&polynomial, false);
    SCOPED_TRACE(text);
    expect_reads_back(text);
    // Joins the children into one line, by name for a PARAMETER and by keyword for others, so a
    // single comparison covers order, completeness and the closing AREA and AUTHORITY.
    std::string names;
    const wkt_object tree(text);
    for (const wkt_object& child : tree.children().front().children())
        names += (child.keyword() == "PARAMETER" ? child.name() : child.keyword()) + " ";
    EXPECT_EQ(names, "dx dy dz ex ey ez ppm x_offset y_offset src_factor tgt_factor dim "
                     "A0 Au0v1 Au0v2 Au1v0 Au1v1 Au1v2 Au2v0 Au2v1 Au2v2 "
                     "B0 Bu0v1 Bu0v2 Bu1v0 Bu1v1 Bu1v2 Bu2v0 Bu2v1 Bu2v2 AREA AUTHORITY ");
    // The inner matrix is read as position vector: coordinate-frame rotations are negated.
    EXPECT_TRUE(contains(text, "PARAMETER[\"ex\",-0.5,")) << text;
    // Nine coefficients per axis are a 3 by 3 table, powers 0 to 2 of u and v; dim is the side of
    // that table.
    EXPECT_TRUE(contains(text, "PARAMETER[\"dim\",3]"));
    EXPECT_TRUE(contains(text, "PARAMETER[\"Au1v2\",6]"));
    EXPECT_TRUE(contains(text, "PARAMETER[\"Bu2v0\",-7]"));
    // The four limits keep the order in which area_of_use received them.
    EXPECT_TRUE(contains(text, "AREA[\"Ireland\",BBOX[-11,-5,51,56]]"));
}

TEST(WktTransformationWriter, GeographicNorwayAndNull)
{
    const wkt_writer writer;
    // Offsets held in radians without a unit are written in degrees.
    const transformation_geographic offsets(0.5 * deg, -0.25 * deg, 0.0);
    const std::string offset_text = text_of(writer, offsets);
    // No height offset was given, which selects the 2D method; ex takes the first offset and ey
    // the second.
    EXPECT_EQ(offset_text.rfind("PARAM_MT[\"geographic_offset_2d\",PARAMETER[\"ex\",0.5,UNIT[\"degree\"", 0), 0u)
        << offset_text;
    EXPECT_TRUE(contains(offset_text, "PARAMETER[\"ey\",-0.25,UNIT[\"degree\""));
    EXPECT_TRUE(contains(offset_text, "AUTHORITY[\"EPSG\",\"9619\"]]"));
    expect_reads_back(offset_text);
    // A nonzero height is enough for the 3D method, even when both horizontal offsets are zero.
    const std::string three_d = text_of(writer, transformation_geographic(0, 0, 12.5));
    EXPECT_EQ(three_d.rfind("PARAM_MT[\"geographic_offset_3d\",", 0), 0u) << three_d;
    EXPECT_TRUE(contains(three_d, "PARAMETER[\"dz\",12.5,")) << three_d;

    const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
    struct row
    {
        bool abridged;
        bool second_form;
        const char* name;
        const char* code;
    };
    // The abridged and iterative forms share code 9605, so only the name keeps them apart in the
    // text.
    for (const row& r : {row{false, false, "standard_molodensky", "9604"}, row{true, false, "abridged_molodensky", "9605"},
                         row{true, true, "iterative_molodensky", "9605"}})
    {
        const transformation_geographic molodensky(international, datum_ellipsoid::construct_wgs84(), -87, -98, -121,
                                                   r.abridged, r.second_form);
        const std::string text = text_of(writer, molodensky);
        // The whole text is compared, which shows that neither ellipsoid is written: the PARAM_MT
        // holds the three shifts alone, and a reader has to take the ellipsoids from elsewhere.
        EXPECT_EQ(text, std::string("PARAM_MT[\"") + r.name + "\",PARAMETER[\"dx\",-87," + metre +
                            "],PARAMETER[\"dy\",-98," + metre + "],PARAMETER[\"dz\",-121," + metre +
                            "],AUTHORITY[\"EPSG\",\"" + r.code + "\"]]");
    }

    EXPECT_EQ(text_of(writer, norway_offshore_transformation(2)),
              "PARAM_MT[\"norway_offshore_interpolation\",PARAMETER[\"option\",2],AUTHORITY[\"EPSG\",\"9620\"]]");
    // A null transformation has neither parameters nor an authority.
    EXPECT_EQ(text_of(writer, null_transformation(kinds::geocentric_metre)), "PARAM_MT[\"null\"]");
    // A null pointer is allowed and gives an empty text.
    EXPECT_EQ(writer.transformation_to_text(nullptr, false), "");
    // In a DATUM only a plain Helmert matrix becomes TOWGS84.
    EXPECT_EQ(text_of(writer, null_transformation(kinds::geocentric_metre), true), "PARAM_MT[\"null\"]");
}

TEST(WktTransformationWriter, GridShiftsNadconNtv2)
{
    const wkt_writer writer;
    // The base name gives both files: conus.los for longitude, held first, and conus.las for
    // latitude.
    shift_nadcon nadcon("conus");
    const std::string grid_text = writer.grid_shift_to_text(&nadcon);
    EXPECT_EQ(grid_text, "PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\",\"geographic\"],"
                         "PARAMETER[\"interpolation_method\",\"bilinear\"],PARAMETER[\"file_format\",\"nadcon\"],"
                         "PARAMETER[\"x_factor\",0.000277777778],PARAMETER[\"y_factor\",-0.000277777778],"
                         "PARAMETER[\"z_factor\",0.000277777778],"
                         "PARAMETER[\"longitude_difference_file\",\"conus.los\"],"
                         "PARAMETER[\"latitude_difference_file\",\"conus.las\"]]");
    expect_reads_back(grid_text);

    // Kinds and interpolations the text has no words for are not written.
    shift_grid other = nadcon;
    // Each refusal case changes one field of a fresh copy of the NADCON grid, so an empty text can
    // be put down to that field.
    other.interpolation = 2;
    EXPECT_EQ(writer.grid_shift_to_text(&other), "");
    other = nadcon;
    other.coordinate_kind = 3;
    EXPECT_EQ(writer.grid_shift_to_text(&other), "");
    other = nadcon;
    // Without its first file a horizontal grid has no usable text, even though the second file is
    // still set.
    other.first_file.clear();
    EXPECT_EQ(writer.grid_shift_to_text(&other), "");
    // Continues from the state above on purpose: the first file is still empty, and the height
    // file alone is enough for a text.
    other.height_file = "egm.gtx";
    EXPECT_TRUE(contains(writer.grid_shift_to_text(&other), "PARAMETER[\"geoid_model_file\",\"egm.gtx\"]]"));
    shift_ostn15 ostn;
    const std::string topocentric = writer.grid_shift_to_text(&ostn);
    EXPECT_TRUE(contains(topocentric, "\"coordinates\",\"topocentric\""));
    // Topocentric grids name their files by easting and northing, easting first, where geographic
    // ones use longitude and latitude.
    EXPECT_TRUE(contains(topocentric, "PARAMETER[\"easting_difference_file\",\"OSTN15E.BIN\"],"
                                      "PARAMETER[\"northing_difference_file\",\"OSTN15N.BIN\"]"));

    // NADCON names the latitude file first although the grid keeps it second.
    std::unique_ptr<transformation_grid> nadcon_link(make_nadcon_transformation("conus"));
    // The accuracy has to appear after both files and before the authority, as the full text below
    // shows.
    nadcon_link->set_extra_length(0.15, false);
    const std::string nadcon_text = writer.transformation_to_text(nadcon_link.get(), false);
    EXPECT_EQ(nadcon_text, "PARAM_MT[\"NADCON\",PARAMETER[\"latitude_difference_file\",\"conus.las\"],"
                           "PARAMETER[\"longitude_difference_file\",\"conus.los\"],"
                           "PARAMETER[\"transformation_accuracy\",0.15,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
                           "AUTHORITY[\"EPSG\",\"9613\"]]");
    // The make function returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<transformation_grid> ntv2(make_ntv2_transformation("ntv20"));
    // Asking for the TOWGS84 form changes nothing for a grid, which still gets its full PARAM_MT.
    // One gsb file holds both differences, so there is a single file parameter.
    EXPECT_EQ(writer.transformation_to_text(ntv2.get(), true),
              "PARAM_MT[\"NTV2\",PARAMETER[\"latitude_and_longitude_difference_file\",\"ntv20.gsb\"],"
              "AUTHORITY[\"EPSG\",\"9615\"]]");
}

TEST(WktTransformationWriter, GridFramedByProjections)
{
    const wkt_writer writer;
    const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
    const datum_ellipsoid airy("Airy 1830", 6377563.396, 299.3249646);
    // The two projections differ only in their ellipsoid. The grid works on projected coordinates,
    // so the way in projects on GRS 1980 and the way out is undone on Airy.
    transverse_mercator front(grs80, {-2 * deg, 49 * deg}, {400000, -100000}, 0.9996012717);
    // The method name becomes the name of the PARAM_MT, so it is set on both projections before
    // the link is written.
    front.set_method_name("Transverse_Mercator");
    transverse_mercator back(airy, {-2 * deg, 49 * deg}, {400000, -100000}, 0.9996012717);
    back.set_method_name("Transverse_Mercator");
    shift_ostn15 grid;
    // The link is given the addresses of local objects; they are declared before it and so are
    // destroyed after it.
    const transformation_grid link(12, &front, &grid, &back);
    const std::string text = writer.transformation_to_text(&link, false);
    SCOPED_TRACE(text);
    expect_reads_back(text);
    // The steps stand in the order they are applied: front projection, grid, inverse of the back
    // projection. The origin latitude held as 49 * deg radians is written as 49.
    EXPECT_EQ(text.rfind("CONCAT_MT[PARAM_MT[\"Transverse_Mercator\",PARAMETER[\"latitude_of_origin\",49],", 0), 0u);
    // The ellipsoid is written by its two axes and not by flattening, with the minor axis rounded
    // to four decimals.
    EXPECT_TRUE(contains(text, "PARAMETER[\"semi_major\",6378137],PARAMETER[\"semi_minor\",6356752.3141]"));
    EXPECT_TRUE(contains(text, "],PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\",\"topocentric\"]"));
    // One piece of text covers the joint: code 9633 closes the grid step and the inverse
    // projection follows at once.
    EXPECT_TRUE(contains(text, "AUTHORITY[\"EPSG\",\"9633\"]],INVERSE_MT[\"Transverse_Mercator\","));
    // The Airy axis shows that the inverse step uses its own ellipsoid, not that of the front
    // projection.
    EXPECT_TRUE(contains(text, "PARAMETER[\"semi_major\",6377563.396]"));

    // Without projections the grid PARAM_MT stands alone.
    const transformation_grid plain(0, &grid);
    // With a single step there is no CONCAT_MT around it.
    EXPECT_EQ(writer.transformation_to_text(&plain, false).rfind("PARAM_MT[\"grid_shift\",", 0), 0u);
    const transformation_grid empty(0);
    // A link with neither grid nor projections has nothing to write and gives an empty text.
    EXPECT_EQ(writer.transformation_to_text(&empty, false), "");
}
