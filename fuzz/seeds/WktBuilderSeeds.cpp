// Seeds of the WKT reader: CRS texts written by the WKT writer from
// managers the reader filled, and the library's own extension nodes
// (transformations, height models, local grids, metadata), each read back.

#include "fuzz/seeds/Seeds.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

namespace KveFuzz
{
namespace
{

// Carries no trailing comma, so each text that embeds it adds its own separator. As a
// namespace-scope string it is built during static initialization, so the seed functions must not
// be called from another file's static initializer.
const std::string kGeog =
    "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,"
    "297],TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
    "0.0174532925199433]]";

// Reads the text into a new manager and returns it unchanged as the seed. Since the manager is
// local, no datum or operation from an earlier text can help a later one to resolve its names.
Seed Checked(const std::string& name, const std::string& text)
{
    Kve::geo2::coordinate_manager manager;
    Kve::geo2::wkt::wkt_builder builder;
    Require(builder.read_string(text, manager, false), name + ": " + builder.message);
    return {name, text};
}

/// The writer's text of what the reader made of `text`.
Seed Rewritten(const std::string& name, const std::string& text)
{
    // The text goes through three steps: the reader fills this manager, the writer turns the
    // manager into a tree, and Checked reads the tree's text into a second manager. The seed is
    // therefore the writer's wording, not the literal passed in.
    Kve::geo2::coordinate_manager manager;
    Kve::geo2::wkt::wkt_builder builder;
    Require(builder.read_string(text, manager, false), name + ": " + builder.message);
    const Kve::geo2::wkt::wkt_writer writer;
    Kve::geo2::wkt::wkt_object tree;
    Kve::geo2::geodetic_datum* datum = manager.get_survey_datum();
    // Both branches below dereference the survey datum, so a text that leaves the manager without
    // one has to stop here.
    Require(datum != nullptr, name);
    // A text with a map projection must be written as a projected system; the geographic form
    // takes only the datum and would lose the projection.
    if (manager.get_map_projection() != nullptr)
        writer.write_projected_crs(&manager, manager.get_projection(), *datum, nullptr, tree, true);
    else
        writer.write_geographic_crs(*datum, tree, true);
    // The writer adds the system as a child of the empty root object, so the text comes from the
    // first child and not from tree itself.
    return Checked(name, tree.children().front().write(false));
}

} // namespace

std::vector<Seed> WktBuilderSeeds()
{
    // Left open on purpose: the source system is written out in full, the target is given by name
    // only, and each user adds a PARAM_MT and the bracket that closes TRANSFORM. In the helmert
    // text the final three brackets close AUTHORITY, PARAM_MT and TRANSFORM in turn.
    const std::string transform = "TRANSFORM[\"T\"," + kGeog + ",GEOGCS[\"WGS 84\"],";
    // Plain systems pass through the writer; compound systems, transformations and local grids are
    // kept as typed. False eastings are in the projected unit: 6561666.667 US survey feet x
    // 0.3048006 is 2,000,000 m. The vertical offset of 1.5 feet is 0.4572 m. The local grid pairs
    // (0, 0) with (1000, 2000) and (0, 100) with (1000, 2100): both baselines are 100 long and
    // point the same way, so the fit is a pure shift with scale 1.
    return {
        Rewritten("geographic.wkt", kGeog),
        Rewritten("utm.wkt",
                  "PROJCS[\"ED50 / UTM zone 31N\"," + kGeog +
                      ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"central_meridian\",3],"
                      "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
                      "UNIT[\"metre\",1],AUTHORITY[\"EPSG\",\"23031\"]]"),
        Rewritten(
            "lcc_feet.wkt",
            "PROJCS[\"L\"," + kGeog +
                ",PROJECTION[\"Lambert_Conformal_Conic_2SP\"],PARAMETER[\"standard_parallel_1\",38."
                "43],"
                "PARAMETER[\"standard_parallel_2\",37.06],PARAMETER[\"latitude_of_origin\",36.5],"
                "PARAMETER[\"central_meridian\",-120.5],PARAMETER[\"false_easting\",6561666.667],"
                "UNIT[\"US survey foot\",0.304800609601219]]"),
        Checked("compound.wkt",
                "COMPD_CS[\"C\"," + kGeog +
                    ",VERT_CS[\"NAVD88 height\",VERT_DATUM[\"NAVD88\",2005],UNIT[\"metre\",1]]],"
                    "METADATA[\"M\",PARAMETER[\"t\",2020.5],AREA[\"A\",BBOX[-10,10,40,60]]]"),
        Checked("helmert.wkt",
                kGeog + "," + transform +
                    "PARAM_MT[\"position_vector\",PARAMETER[\"dx\",-87],PARAMETER[\"ex\",0.5],"
                    "PARAMETER[\"ppm\",1.2],PARAMETER[\"transformation_accuracy\",1],"
                    "AUTHORITY[\"EPSG\",\"9606\"]]]"),
        Checked("time_dependent.wkt", kGeog + "," + transform +
                                          "PARAM_MT[\"time_dependent_coordinate_frame\",PARAMETER["
                                          "\"dx\",1],PARAMETER[\"rate_dx\",0.1],"
                                          "PARAMETER[\"t_0\",2010],PARAMETER[\"t_trans\",2020]]]"),
        Checked(
            "polynomial.wkt",
            kGeog + "," + transform +
                "PARAM_MT[\"polynomial_transformation\",PARAMETER[\"dim\",3],PARAMETER[\"Au1v2\","
                "1e-6],PARAMETER[\"Bu0v1\",2],PARAMETER[\"x_offset\",53],AREA[\"Ireland\","
                "BBOX[-11,-5,51,56]]]]"),
        Checked("grids.wkt",
                kGeog + "," + transform +
                    "PARAM_MT[\"ntv2\",PARAMETER[\"latitude_and_longitude_difference_file\",\"a."
                    "gsb\"]]],"
                    "TRANSFORM[\"N\",GEOGCS[\"NAD27\"],GEOGCS[\"NAD83\"],PARAM_MT[\"nadcon\","
                    "PARAMETER[\"latitude_difference_file\",\"conus.las\"],PARAMETER["
                    "\"longitude_difference_file\",\"conus.los\"]]]"),
        Checked("vertical.wkt",
                kGeog + ",TRANSFORM[\"H\",GEOGCS[\"ED50\"],VERT_CS[\"MSL\",VERT_DATUM[\"M\",2005]],"
                        "CONCAT_MT[PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",1.5],"
                        "UNIT[\"foot\",0.3048]]],AUTHORITY[\"KVE\",\"7\"]]"),
        Checked("local_grid.wkt",
                "FITTED_CS[\"Site\"," + kGeog +
                    ",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",0],PARAMETER[\"y_local\",0],"
                    "PARAMETER[\"x_global\",1000],PARAMETER[\"y_global\",2000],PARAMETER[\"x_local_"
                    "to\",0],"
                    "PARAMETER[\"y_local_to\",100],PARAMETER[\"x_global_to\",1000],PARAMETER[\"y_"
                    "global_to\",2100]],"
                    "DATUM[\"Site datum\"]]"),
    };
}

} // namespace KveFuzz
