#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2;
using Kve::geo2::wkt::wkt_object;
namespace fs = std::filesystem;

namespace
{

epsg_dataset& shared_dataset()
{
    static epsg_dataset dataset(KVE_EPSG_DATASET);
    return dataset;
}

std::vector<epsg_code> crs_codes_of_kinds(const std::string& kinds)
{
    std::vector<epsg_code> codes;
    sqlite3* db = shared_dataset().connection();
    sqlite3_stmt* s = nullptr;
    const std::string text = "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem "
                             "WHERE coord_ref_sys_kind IN (" + kinds + ") ORDER BY 1";
    sqlite3_prepare_v2(db, text.c_str(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        codes.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return codes;
}

/// WKT1_GDAL of every code from pyproj, in one process.
std::map<epsg_code, std::string> pyproj_wkt1(const std::vector<epsg_code>& codes)
{
    const fs::path list =
        fs::temp_directory_path() / ("kve_epsg_codes_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(list);
        for (const epsg_code code : codes)
            out << code << '\n';
    }
    const std::string command = "/usr/bin/python3 " KVE_TEST_DATA_DIR "/pyproj_wkt1.py < " +
                                list.string();
    std::map<epsg_code, std::string> texts;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    fs::remove(list);
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
            texts[std::stoll(line.substr(0, tab))] = line.substr(tab + 1);
    return texts;
}

const wkt_object* root_of(const wkt_object& tree)
{
    return tree.children().empty() ? nullptr : &tree.children().front();
}

bool near(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

const std::pair<const char*, const char*> parameter_words[] = {
    {"latitude_of_center", "latitude_of_origin"},
    {"longitude_of_center", "central_meridian"},
    {"latitude_of_origin", "standard_parallel_1"},
};

/// The differences between our node and PROJ's, element by element; empty when they agree.
std::string differences(const wkt_object& ours, const wkt_object& theirs)
{
    std::ostringstream out;
    if (ours.keyword() != theirs.keyword())
        out << "keyword " << ours.keyword() << " vs " << theirs.keyword() << "; ";
    const auto authority = [](const wkt_object& node) {
        const wkt_object* a = node.find_child("AUTHORITY");
        return a ? a->attribute_as_string(1) : std::string();
    };
    if (authority(ours) != authority(theirs))
        out << "AUTHORITY " << authority(ours) << " vs " << authority(theirs) << "; ";
    const wkt_object* our_spheroid = ours.find("SPHEROID");
    const wkt_object* their_spheroid = theirs.find("SPHEROID");
    if ((our_spheroid == nullptr) != (their_spheroid == nullptr))
        out << "SPHEROID presence; ";
    else if (our_spheroid &&
             (!near(our_spheroid->attribute_as_double(1), their_spheroid->attribute_as_double(1),
                    1e-10) ||
              !near(our_spheroid->attribute_as_double(2), their_spheroid->attribute_as_double(2),
                    1e-10) ||
              authority(*our_spheroid) != authority(*their_spheroid)))
        out << "SPHEROID " << our_spheroid->write(false) << " vs "
            << their_spheroid->write(false) << "; ";
    const wkt_object* our_primem = ours.find("PRIMEM");
    const wkt_object* their_primem = theirs.find("PRIMEM");
    if (our_primem && their_primem &&
        (!near(our_primem->attribute_as_double(1), their_primem->attribute_as_double(1), 1e-9) ||
         authority(*our_primem) != authority(*their_primem)))
        out << "PRIMEM " << our_primem->write(false) << " vs " << their_primem->write(false)
            << "; ";
    const wkt_object* our_unit = ours.find_child("UNIT");
    const wkt_object* their_unit = theirs.find_child("UNIT");
    if (our_unit && their_unit &&
        !near(our_unit->attribute_as_double(1), their_unit->attribute_as_double(1), 1e-12))
        out << "UNIT " << our_unit->write(false) << " vs " << their_unit->write(false) << "; ";
    for (const wkt_object& parameter : theirs.children())
    {
        if (parameter.keyword() != "PARAMETER")
            continue;
        // PROJ names the parameters of methods GDAL has no words for by
        // their EPSG names; the library's table names them its own way.
        const std::string name = parameter.name();
        if (name.find(' ') != std::string::npos)
            continue;
        const wkt_object* mine = ours.find_child_with_name("PARAMETER", name);
        // Where GDAL's word for a method's parameter differs from the
        // library's table (Albers, Lambert azimuthal, polar stereographic B,
        // Krovak), the value stands under the library's word.
        for (const auto& [gdal, library] : parameter_words)
            if (!mine && name == gdal)
                mine = ours.find_child_with_name("PARAMETER", library);
        // GDAL adds the pseudo Mercator's scale factor 1, which the dataset has not.
        if (!mine && name == "scale_factor" && parameter.attribute_as_double(1) == 1.0)
            continue;
        // Krovak's co-latitude of the cone axis (EPSG 1036) has no word in
        // the library's table.
        if (!mine && name == "azimuth" && ours.find_child_with_name("PARAMETER",
                                                                    "pseudo_standard_parallel_1"))
            continue;
        if (!mine)
            out << "no PARAMETER " << parameter.name() << "; ";
        else if (!near(mine->attribute_as_double(1), parameter.attribute_as_double(1), 1e-10))
            out << mine->write(false) << " vs " << parameter.write(false) << "; ";
    }
    // Members of a compound or the base of a projected CRS.
    for (const char* member : {"GEOGCS", "PROJCS", "VERT_CS"})
    {
        const wkt_object* a = ours.find_child(member);
        const wkt_object* b = theirs.find_child(member);
        if (a && b)
            out << differences(*a, *b);
    }
    return out.str();
}

} // namespace

TEST(EpsgCrsWkt, AgreesWithProjElementByElement)
{
    epsg_dataset& reader = shared_dataset();
    const std::vector<epsg_code> codes =
        crs_codes_of_kinds("'geographic 2D','projected','vertical','compound'");
    ASSERT_GT(codes.size(), 1000u);
    const std::map<epsg_code, std::string> theirs = pyproj_wkt1(codes);
    ASSERT_EQ(theirs.size(), codes.size()) << "pyproj did not answer for every code";
    int compared = 0;
    int different = 0;
    std::string first_differences;
    for (const epsg_code code : codes)
    {
        std::string messages;
        const std::string ours = reader.crs_to_wkt(code, 0, 1, messages);
        const std::string& proj = theirs.at(code);
        if (proj.empty() || ours.empty())
            continue;
        const wkt_object our_tree(ours);
        const wkt_object their_tree(proj);
        ASSERT_NE(root_of(our_tree), nullptr) << ours;
        ASSERT_NE(root_of(their_tree), nullptr) << proj;
        ++compared;
        if (const std::string d = differences(*root_of(our_tree), *root_of(their_tree));
            !d.empty())
        {
            ++different;
            if (different <= 30)
                first_differences += std::to_string(code) + ": " + d + "\n";
        }
    }
    EXPECT_GT(compared, static_cast<int>(codes.size() * 9 / 10));
    EXPECT_EQ(different, 0) << first_differences;
}
