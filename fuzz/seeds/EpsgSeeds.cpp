// Seeds of the EPSG dataset's rows and of the exclusion list. The rows are
// those of a few CRSs and operations in the dataset the set-up script
// writes (WGS 84; UTM zone 31N; ED50 with its Helmert transformation to
// WGS 84; DHDN with a grid transformation), each read back through the
// dataset reader from a database built of them. The exclusion lists are
// written by the maintenance writer from those small datasets (the grid
// transformation, whose file is missing, is excluded), and one in the
// layout the reader documents, with comments and CR LF.

#include "fuzz/seeds/Seeds.h"

#include "fuzz/SqlRows.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/wkt/exclusion_list.h"

#include <fstream>

namespace KveFuzz
{

namespace
{

using Kve::geo2::epsg_dataset;

struct Selection
{
    const char* table;
    std::string condition;
};

std::string In(const std::string& codes) { return " IN (" + codes + ")"; }

/// The rows of one CRS family and its operations (codes as SQL lists).
std::string Rows(const std::string& crs, const std::string& operations, const std::string& extraAreas = "0")
{
    const std::string ops = "coord_op_code" + In(operations);
    const std::string methods = "SELECT coord_op_method_code FROM epsg_coordoperation WHERE " + ops;
    const std::string crsRows = "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code" + In(crs);
    const std::string datums = "SELECT datum_code FROM (" + crsRows + ")";
    const std::vector<Selection> selections = {
        {"epsg_coordinatereferencesystem", "coord_ref_sys_code" + In(crs)},
        {"epsg_datum", "datum_code IN (" + datums + ")"},
        {"epsg_ellipsoid", "ellipsoid_code IN (SELECT ellipsoid_code FROM epsg_datum WHERE datum_code IN (" + datums + "))"},
        {"epsg_primemeridian", "prime_meridian_code = 8901"},
        {"epsg_coordinatesystem", "coord_sys_code IN (SELECT coord_sys_code FROM (" + crsRows + "))"},
        {"epsg_unitofmeasure", "uom_code" + In("9001, 9101, 9102, 9104, 9110, 9122, 9201, 9202, 9203")},
        {"epsg_area", "area_code IN (SELECT area_of_use_code FROM (" + crsRows + ")) OR area_code IN (" +
                          "SELECT area_of_use_code FROM epsg_coordoperation WHERE " + ops + ") OR area_code" + In(extraAreas)},
        {"epsg_coordoperation", ops},
        {"epsg_coordoperationmethod", "coord_op_method_code IN (" + methods + ")"},
        {"epsg_coordoperationparamusage", "coord_op_method_code IN (" + methods + ")"},
        {"epsg_coordoperationparam", "parameter_code IN (SELECT parameter_code FROM epsg_coordoperationparamusage "
                                     "WHERE coord_op_method_code IN (" + methods + "))"},
        {"epsg_coordoperationparamvalue", ops},
        {"epsg_versionhistory", ""},
    };
    std::string rows;
    for (const Selection& s : selections)
        rows += RowsOf(KVE_EPSG_DATASET, s.table, s.condition);
    return rows;
}

/// The rows as the target builds them, opened by the dataset reader.
struct SmallDataset
{
    explicit SmallDataset(const std::string& rows)
        : folder(SeedTempFolder("epsg")), path((folder / "dataset.db").string()), dataset((DatabaseFromRows(KVE_EPSG_DATASET, path, rows), path))
    {
        dataset.open();
    }
    ~SmallDataset() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string path;
    epsg_dataset dataset;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string& Wgs84() { static const std::string rows = Rows("4326", "0"); return rows; }
const std::string& Utm31() { static const std::string rows = Rows("4326, 32631", "16031"); return rows; }
const std::string& Ed50() { static const std::string rows = Rows("4326, 4230", "1133"); return rows; }
const std::string& Dhdn() { static const std::string rows = Rows("4314, 4258", "15948"); return rows; }

std::string ExclusionList(const std::string& rows)
{
    using namespace Kve::geo2;
    SmallDataset small(rows);
    geoid_model_list models([] { return geoid_model_list::item_list{}; });
    geoid_model_list table([] { return geoid_model_list::item_list{}; });
    shift_model_list shiftModels([] { return shift_model_list::item_list{}; });
    return wkt::exclusion_list_text(small.dataset, geoid_model_registry(&models, &table), shift_model_registry(&shiftModels));
}

std::set<std::int32_t> ReadList(const std::string& text)
{
    const auto folder = SeedTempFolder("exclusion");
    const auto path = folder / "transformation_exclusion_list.dat";
    std::ofstream(path, std::ios::binary) << text;
    std::set<std::int32_t> codes;
    const bool read = Kve::geo2::wkt::read_exclusion_list_file(path.string(), codes);
    std::filesystem::remove_all(folder);
    Require(read, "exclusion list");
    return codes;
}

} // namespace

std::vector<Seed> EpsgRowsSeeds()
{
    std::string messages;
    {
        SmallDataset small(Wgs84());
        Require(Contains(small.dataset.crs_to_wkt(4326, 0, 0, messages), "WGS 84"), "WGS 84 rows: " + messages);
    }
    {
        SmallDataset small(Utm31());
        const std::string utm = small.dataset.crs_to_wkt(32631, 0, 0, messages);
        Require(Contains(utm, "PROJECTION[\"Transverse Mercator\"") && Contains(utm, "\"32631\""), "UTM rows: " + messages);
    }
    {
        SmallDataset small(Ed50());
        Require(Contains(small.dataset.transformation_to_wkt(1133, epsg_dataset::geogtran_form, messages, 0), "ED50"),
                "ED50 rows: " + messages);
    }
    return {{"wgs84.rows", Wgs84()}, {"utm31.rows", Utm31()}, {"ed50.rows", Ed50()}, {"dhdn-grid.rows", Dhdn()}};
}

std::vector<Seed> ExclusionListSeeds()
{
    std::vector<Seed> seeds;
    const std::string ed50 = ExclusionList(Ed50()), dhdn = ExclusionList(Dhdn());
    Require(ReadList(ed50).empty(), "ED50 exclusion list: " + ed50);
    Require(ReadList(dhdn) == std::set<std::int32_t>{15948}, "DHDN exclusion list: " + dhdn);
    const std::string documented = "# KVE Exclusion list - Version 1.0\r\n\r\n# horizontal\r\n1234, No usable method\r\n"
                                   "  15, x\r\n5400, No vertical CRS found\r\n";
    Require(ReadList(documented) == std::set<std::int32_t>{15, 1234, 5400}, "documented exclusion list");
    return {{"ed50.dat", ed50}, {"dhdn-grid.dat", dhdn}, {"documented.dat", documented}};
}

} // namespace KveFuzz
