// Setting up the transformation of a survey database's geodesy (ED50 /
// UTM 31N with a seven-parameter shift to WGS 84): db::init with the
// operations built from the record index, against libproj's
// proj_create_crs_to_crs(EPSG:23031, EPSG:4326) in the same run.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_parser.h"

#include <benchmark/benchmark.h>
#include <proj.h>

using namespace Kve::geo2;
using namespace Kve::geo2::db;

namespace
{

// Assembles the test geodesy in memory and writes it out as header records, so the benchmark needs
// no database file and init reads the same kind of block a database would supply.
std::vector<std::uint8_t> ed50_block()
{
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    coordinate_manager m;
    m.set_linear_unit(unit_of_measure::meter());
    m.add_datum(geodetic_datum("ED50", intl, datum_meridian::greenwich()));
    m.add_datum(geodetic_datum("WGS 84", datum_ellipsoid(), datum_meridian::greenwich()));
    m.select_datum("ED50");
    // The central meridian of zone 31, 3 degrees east, is passed in radians: 3 / 57.29577951308232
    // is about 0.05236.
    auto* utm =
        new transverse_mercator(intl, {3.0 / 57.29577951308232, 0.0}, {500000.0, 0.0}, 0.9996);
    utm->set_linear_unit(unit_of_measure::meter());
    m.set_map_projection(utm, false);
    // Only the translations are non-zero, so the rotation and scale units do not affect the shift.
    transformation_matrix t({-87.0, -98.0, -121.0}, {0.0, 0.0, 0.0}, 0.0, unit_of_measure::meter(),
                            unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 1,
                            0);
    m.add_transformation("ED50", "WGS 84", &t, true);
    geodetic_record_map records;
    wdb_formatter().convert_geo_hdrlist(m, records);
    return header_block_bytes(records);
}

void ours_db_init_with_operations(benchmark::State& state)
{
    // The index hands out raw payload pointers, so the block stays alive beside it for the whole
    // loop. Building and indexing happen before timing starts.
    const std::vector<std::uint8_t> block = ed50_block();
    record_index index;
    index_header_block(block.data(), block.size(), index);
    for (auto _ : state)
    {
        // init adds to the manager it is given, so each pass starts with an empty one.
        coordinate_manager m;
        init(index, &m, true);
        benchmark::DoNotOptimize(m.is_built());
    }
}

void proj_crs_to_crs(benchmark::State& state)
{
    // One context serves all passes, so what libproj keeps in it, such as its open database, is
    // paid for once.
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state)
    {
        PJ* p = proj_create_crs_to_crs(context, "EPSG:23031", "EPSG:4326", nullptr);
        benchmark::DoNotOptimize(p);
        proj_destroy(p);
    }
    proj_context_destroy(context);
}

} // namespace

BENCHMARK(ours_db_init_with_operations);
BENCHMARK(proj_crs_to_crs);
