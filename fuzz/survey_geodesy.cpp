// The geodesy of survey databases: wdb_parser on the file (block search,
// entry index, every record builder, the operations), then the records
// written again from what was read.

#include "core/BufferReadError.h"
#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = []
    {
        Klog::SetFlags(0);
        return true;
    }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    try
    {
        Kve::geo2::db::wdb_parser parser(file.Path(), true);
        Kve::geo2::db::geodetic_record_map records;
        Kve::geo2::db::wdb_formatter().convert_geo_hdrlist(parser.manager, records);
    }
    catch (const Kve::geo2::geo_error&)
    {
    }
    catch (const Kve::array_read_error&)
    {
    }
    return 0;
}
