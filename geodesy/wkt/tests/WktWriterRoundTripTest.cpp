// Written texts read back by the WKT reader and written again: the second
// text equals the first, for every transformation kind in a TRANSFORM and
// for a vertical TRANSFORM with a geoid model and an offset. Until the
// reader is part of the build these tests are left out.

#if __has_include("geodesy/wkt/wkt_builder.h")

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;
// Used for the ED50 datum, its UTM projection and the Molodensky case alike, so that all three
// agree on the ellipsoid.
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);

// The name ED50 is the key by which the manager finds this datum later; the name set on
// datum_identity is a separate one. The qualified set_authority call picks the geodetic_item
// version and is not dispatched virtually.
geodetic_datum ed50()
{
    geodetic_datum datum("ED50", international, datum_meridian());
    datum.set_unit(unit_of_measure::degree());
    datum.datum_identity().set_name("European Datum 1950");
    datum.geodetic_item::set_authority(authority("EPSG", 4230));
    return datum;
}

geodetic_datum wgs84()
{
    geodetic_datum datum;
    make_wgs84_datum(datum);
    return datum;
}

/// ED50 / UTM 31N and WGS 84 linked by the transformation.
void make_set_up(coordinate_manager& m, const transformation& link)
{
    // Both datums must be in the manager before one is selected and before the transformation
    // refers to them by name.
    m.add_datum(ed50());
    m.add_datum(wgs84());
    m.select_datum("ED50");
    // The caller's link stays untouched: a clone is lent to the manager through get(), while the
    // unique_ptr still owns it and deletes it when this function returns.
    std::unique_ptr<transformation> copy(link.clone());
    m.add_transformation("ED50", "WGS 84", copy.get(), true);
    // Created with new and never deleted here, unlike the clone above: the projection is handed
    // over to the manager.
    auto* utm = new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996);
    utm->set_method_name("Transverse_Mercator");
    // The cast chooses the set_name of projection_item. This name is the zone's, apart from the
    // method name set one line earlier.
    static_cast<projection_item*>(utm)->set_name("UTM zone 31N");
    m.set_map_projection(utm, false);
    // The reader names a set-up after its projected CRS.
    m.set_name(component::manager, "ED50 / UTM zone 31N");
    m.set_linear_unit(unit_of_measure::meter());
    m.set_angular_unit(unit_of_measure::degree());
}

/// The text without what METADATA takes from the moment and from how the
/// reader names a set-up: its name and its timestamp.
std::string without_moment(const std::string& text)
{
    // Works on a parsed copy and also rewrites text that has no METADATA, so both sides of a
    // comparison pass through the same parser and writer.
    wkt_object tree(text);
    if (wkt_object* metadata = tree.find_child("METADATA"))
    {
        // Attribute 0 of a node is its name. For the PARAMETER below that name is timestamp, and
        // attribute 1 is the value to blank.
        metadata->set_attribute(0, "");
        if (wkt_object* stamp = metadata->find_child_with_name("PARAMETER", "timestamp"))
            stamp->set_attribute(1, "");
    }
    return tree.write(false);
}

/// write, read, write: the second text must equal the first.
void expect_round_trip(coordinate_manager& m, bool towgs84_form = false)
{
    const wkt_writer writer;
    const std::string first = writer.coordinate_manager_to_text(m, towgs84_form);
    // An empty first text would leave nothing to compare. The ASSERTs leave only this helper, so
    // the calling test goes on with its next case.
    ASSERT_FALSE(first.empty());
    // A fresh manager, so whatever the second text holds can only have come through the first one.
    coordinate_manager read;
    wkt_builder builder;
    ASSERT_TRUE(builder.read_string(first, read, false)) << builder.message << "\n" << first;
    // Must use the same form as the first write, or the texts would differ for that reason alone.
    const std::string second = writer.coordinate_manager_to_text(read, towgs84_form);
    // Equal texts show that the reader keeps everything the writer puts down; a value the writer
    // leaves out both times goes unnoticed here.
    EXPECT_EQ(without_moment(second), without_moment(first));
}

} // namespace

TEST(WktWriterRoundTrip, EveryTransformationKindInATransform)
{
    const unit_of_measure m = unit_of_measure::meter(), sec = unit_of_measure::arcsecond(),
                          ppm = unit_of_measure::part_per_million();
    helmert_rates rates;
    rates.translation = {0.1, 0.2, -0.3};
    rates.rotation = {0.001, 0, 0};
    rates.scale = 0.02;
    std::vector<double> a(9, 0.0), b(9, 0.0);
    // One nonzero coefficient in each list, off the diagonal of the 3 by 3 table: a[1] is Au0v1
    // and b[3] is Bu1v0. A reader that mixed up u and v would move them and change the second
    // text.
    a[1] = 1.5, b[3] = -2.5;
    const datum_ellipsoid wgs = datum_ellipsoid::construct_wgs84();

    // Each entry builds its transformation only when called. The lambdas hold references to the
    // locals above, so they must not outlive this test. The variable has the same name as the
    // scope in kinds::geocentric_metre, which still works because the lookup of a name before ::
    // ignores variables.
    std::vector<std::pair<std::string, std::function<transformation*()>>> kinds = {
        {"translations", [&] { return new transformation_matrix({-87, -98, -121}, m); }},
        {"position vector",
         [&] {
             return new transformation_matrix({-89.5, -93.8, -123.1}, {0.1, -0.2, -0.156}, 1.2, m, sec, ppm,
                                              position_vector_rotation, 0);
         }},
        {"coordinate frame",
         [&] {
             // The same numbers as the position vector case, so only the method name and code
             // carry the convention through the text.
             return new transformation_matrix({-89.5, -93.8, -123.1}, {0.1, -0.2, -0.156}, 1.2, m, sec, ppm,
                                              coordinate_frame_rotation, 0);
         }},
        {"molodensky badekas",
         [&] {
             // With a rotation centre both conventions share one method name, so the convention
             // has to survive through the authority code.
             return new transformation_matrix({-89.5, -93.8, -123.1}, {0.1, -0.2, -0.156}, {3900000, 300000, 5000000},
                                              1.2, m, sec, ppm, coordinate_frame_rotation, 0);
         }},
        {"time dependent",
         [&] {
             // A fixed epoch puts both t_0 and t_trans into the text, so both epochs make the
             // round trip.
             return new transformation_matrix_epoch(epoch_types::fixed_epoch, 2010.0, 2020.5, {1, 2, 3},
                                                    {0.1, 0.2, 0.3}, {}, 0.5, rates, m, sec, ppm,
                                                    position_vector_rotation, 0, false);
         }},
        {"polynomial",
         [&] {
             // No inner matrix here, so the polynomial is read back without Helmert values.
             return new transformation_polynomial(11, a, b, {-8, 53.5, 0}, 0.1, 2.0,
                                                  area_of_use<double>("Ireland", -11, -5, 51, 56), nullptr);
         }},
        {"molodensky", [&] { return new transformation_geographic(international, wgs, -87, -98, -121, false, false); }},
        {"norway", [&] { return new norway_offshore_transformation(2); }},
        {"null", [&] { return new null_transformation(kinds::geocentric_metre); }},
        {"nadcon", [&] { return make_nadcon_transformation("conus"); }},
        {"ntv2", [&] { return make_ntv2_transformation("ntv20"); }},
    };
    for (const auto& [name, make] : kinds)
    {
        SCOPED_TRACE(name);
        const std::unique_ptr<transformation> link(make());
        // A new manager for each kind keeps the link of the previous kind out of the text.
        coordinate_manager manager;
        make_set_up(manager, *link);
        expect_round_trip(manager);
    }
}

TEST(WktWriterRoundTrip, VerticalModelsLocalGridAndTowgs84)
{
    const transformation_matrix link({-87, -98, -121}, unit_of_measure::meter());
    coordinate_manager manager;
    make_set_up(manager, link);
    grid_model_parameters block("EGM96", 900);
    block.set_file_name("egm96_15.gtx", false);
    block.set_file_format_text("gtx", false);
    block.set_interpolation(0, false);
    ASSERT_NE(manager.add_geoid_model("ED50", block, "WGS 84", model_variants::gvid_geoid_height_model), nullptr);
    // The offset adds a second step to the geoid model, which is why the vertical text below must
    // be a CONCAT_MT.
    manager.add_fixed_vertical_offset("ED50", 1.25);
    vertical_datum* vertical = manager.find_vertical_datum("ED50");
    // The pointer is not owned here; a missing datum must end the test before the lines below use
    // it.
    ASSERT_NE(vertical, nullptr);
    vertical->set_name("MSL height");
    vertical->datum_identity().set_name("Mean Sea Level");
    vertical->set_unit(unit_of_measure::meter());
    vertical->third_reference.set_name("WGS 84 to MSL height");
    {
        // The vertical TRANSFORM alone, read into a vertical datum of the set-up.
        SCOPED_TRACE("vertical");
        const wkt_writer writer;
        const std::string first = writer.vertical_transformation_to_text(*vertical, manager);
        // Makes sure that the text has the combined form before it is read; a text without the
        // model could otherwise make the round trip unnoticed.
        ASSERT_NE(first.find("CONCAT_MT[PARAM_MT[\"Geoid_Height_Model\""), std::string::npos) << first;
        vertical_datum read;
        wkt_builder builder;
        // The vertical datum starts empty, but the reader also gets the manager that already holds
        // the set-up, so this checks the vertical part alone.
        ASSERT_TRUE(builder.read_vertical_transformation_string(first, read, manager)) << builder.message;
        // The height transformation's name is the vertical datum's third
        // reference here, and the file unit the grid's first unit; the
        // reader may keep the name elsewhere and takes the grid's unit from
        // the model's naming, so neither is compared.
        const auto unnamed = [](const std::string& text) {
            wkt_object tree(text);
            // Guards the get_child(0) below. The explicit std::string keeps both return statements
            // at one type, which the deduced return type of a lambda requires.
            if (tree.children().empty())
                return std::string();
            wkt_object* transform = tree.get_child(0);
            transform->set_attribute(0, "");
            // Without a CONCAT_MT only the name is blanked. Otherwise file_unit is removed from
            // each step, whichever of them holds it.
            if (wkt_object* models = transform->find_child("CONCAT_MT"))
                for (std::int32_t i = 0; i < models->child_count(); ++i)
                    models->get_child(i)->remove_all_with_name("PARAMETER", "file_unit");
            return tree.write(false);
        };
        EXPECT_EQ(unnamed(writer.vertical_transformation_to_text(read, manager)), unnamed(first));
    }
    {
        SCOPED_TRACE("towgs84");
        // Starts from a new set-up without the vertical model. The link is a translation-only
        // Helmert matrix, a kind that can be put into the DATUM as TOWGS84.
        coordinate_manager plain;
        make_set_up(plain, link);
        expect_round_trip(plain, true);
    }
    {
        SCOPED_TRACE("local grid");
        coordinate_manager local;
        make_set_up(local, link);
        // As with the UTM projection in make_set_up, the grid is created with new, passed with
        // false and not deleted here.
        local.set_local_grid(
            new engineering_grid({0, 0, 0}, {500000, 6000000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.25), false);
        expect_round_trip(local);
    }
}

#endif
