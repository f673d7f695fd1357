// The WKT reader: a text read into a fresh coordinate manager, its
// operations built and its survey CRS written back. Bad WKT is refused with
// messages, never thrown; building the operations may throw the library's
// geo_error for a grid format without a loader.

#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/wkt/wkt_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Kve::geo2::coordinate_manager manager;
    Kve::geo2::wkt::wkt_builder builder;
    builder.read_string(text, manager, false);
    try
    {
        manager.build_operations();
    }
    catch (const Kve::geo2::geo_error&)
    {
    }
    const Kve::geo2::wkt::wkt_writer writer;
    if (Kve::geo2::geodetic_datum* datum = manager.get_survey_datum())
    {
        Kve::geo2::wkt::wkt_object tree;
        writer.write_geographic_crs(*datum, tree, true);
        if (manager.get_map_projection() != nullptr)
            writer.write_projected_crs(&manager, manager.get_projection(), *datum, nullptr, tree,
                                       true);
        (void)tree.write(false);
    }
    return 0;
}
