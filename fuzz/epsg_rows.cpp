// Rows of the EPSG dataset: the input's rows (see fuzz/SqlRows.h) in a
// database of the dataset's own schema, opened by the dataset reader, whose
// name tables are read at open; then the texts of its first CRSs and
// operations, the parameters of its conversions, the transformation search
// between its first CRSs and the overlap of their areas.

#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SqlRows.h"
#include "geodesy/setup/epsg_dataset.h"

#include <vector>

using Kve::geo2::epsg_code;
using Kve::geo2::epsg_dataset;

namespace
{

std::vector<epsg_code> FirstCodes(epsg_dataset& dataset, const char* column, const char* table)
{
    std::vector<epsg_code> codes;
    dataset.select_integers(std::string("SELECT ") + column + " FROM " + table + " LIMIT 6", codes);
    return codes;
}

void ReadOperations(epsg_dataset& dataset, const std::vector<epsg_code>& operations, std::string& messages)
{
    for (const epsg_code code : operations)
    {
        for (const int form : {epsg_dataset::param_mt_form, epsg_dataset::geogtran_form})
            (void)dataset.transformation_to_wkt(code, form, messages, 0);
        (void)dataset.height_transformation_to_wkt(code, epsg_dataset::param_mt_form, true, messages);
        std::string title, accuracy, area, text;
        epsg_code method = 0;
        (void)dataset.describe_transformation(code, title, accuracy, area, text, messages, method);
        (void)dataset.conversion_parameters(code);
        std::array<double, 7> values{};
        (void)dataset.towgs84_values(code, values);
    }
}

void ReadCrs(epsg_dataset& dataset, const std::vector<epsg_code>& crs, std::string& messages)
{
    for (const epsg_code code : crs)
        for (const int form : {0, 1})
            (void)dataset.crs_to_wkt(code, 1, form, messages);
    if (crs.size() < 2)
        return;
    std::string version;
    (void)dataset.find_transformation_either_way(crs[0], crs[1], 0, 1, version);
    (void)dataset.transformations_between(crs[0], crs[1]);
    epsg_code offset = 0;
    double value = 0.0;
    (void)dataset.find_vertical_offset(crs[0], crs[1], offset, value);
    (void)dataset.compound_crs_for(crs[0], crs[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const std::string path = KveFuzz::ScratchFolder() + "/dataset.db";
    KveFuzz::DatabaseFromRows(KVE_EPSG_DATASET, path, std::string_view(reinterpret_cast<const char*>(data), size));
    epsg_dataset dataset(path);
    dataset.open();
    std::string messages;
    ReadCrs(dataset, FirstCodes(dataset, "coord_ref_sys_code", "epsg_coordinatereferencesystem"), messages);
    ReadOperations(dataset, FirstCodes(dataset, "coord_op_code", "epsg_coordoperation"), messages);
    const std::vector<epsg_code> areas = FirstCodes(dataset, "area_code", "epsg_area");
    for (const epsg_code area : areas)
    {
        double longitude = 0.0, latitude = 0.0;
        (void)dataset.area_centre(area, longitude, latitude);
        (void)dataset.area_overlap(area, areas.front());
    }
    return 0;
}
