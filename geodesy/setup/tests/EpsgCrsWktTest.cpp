/*
 * Compares the WKT, the seven-parameter shifts and the choice of transformation that the dataset
 * reader gives with PROJ's answers for the same EPSG codes. The helpers here run a Python script
 * or projinfo as a child process and parse its printed output into codes and values. Codes without
 * a usable answer are passed over, so several tests also demand a minimum number of cases. The
 * coordinate-frame test alters a temporary copy of the dataset; the others use the shared reader.
 */
#include "EpsgTestSupport.h"

#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::epsg_test;
using Kve::geo2::wkt::wkt_object;
namespace fs = std::filesystem;

namespace
{

// The parsed object is a holder whose first child is the top node of the text; null means that the
// text gave no node.
const wkt_object* root_of(const wkt_object& tree)
{
    return tree.children().empty() ? nullptr : &tree.children().front();
}

// The tolerance scales with b but never falls below the given figure itself. With 1e-10, a
// semi-major axis of 6378137 may differ by about 0.0006, and an expected value of 0 by 1e-10.
bool near(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

// GDAL's word comes first, the library's second. latitude_of_origin stands twice because it
// answers to two library words, which are tried in this order until one is found.
const std::pair<const char*, const char*> parameter_words[] = {
    {"latitude_of_center", "latitude_of_origin"},
    {"longitude_of_center", "central_meridian"},
    {"latitude_of_origin", "standard_parallel_1"},
    {"latitude_of_origin", "latitude_of_standard_parallel"},
};

/// The differences between our node and PROJ's, element by element; empty when they agree.
std::string differences(const wkt_object& ours, const wkt_object& theirs)
{
    std::ostringstream out;
    if (ours.keyword() != theirs.keyword())
        out << "keyword " << ours.keyword() << " vs " << theirs.keyword() << "; ";
    // Gives the code, the second attribute of AUTHORITY; the authority's name is not compared. A
    // node without one gives an empty text, so absence on both sides agrees and absence on one
    // side is a difference.
    const auto authority = [](const wkt_object& node) {
        const wkt_object* a = node.find_child("AUTHORITY");
        return a ? a->attribute_as_string(1) : std::string();
    };
    if (authority(ours) != authority(theirs))
        out << "AUTHORITY " << authority(ours) << " vs " << authority(theirs) << "; ";
    // Attribute 1 is the semi-major axis and attribute 2 the inverse flattening. Unlike the prime
    // meridian and the unit below, a spheroid present on one side only is reported.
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
    // Only the conversion factor is compared, not the unit's name, since the two sides may spell
    // it differently.
    const wkt_object* our_unit = ours.find_child("UNIT");
    const wkt_object* their_unit = theirs.find_child("UNIT");
    if (our_unit && their_unit &&
        !near(our_unit->attribute_as_double(1), their_unit->attribute_as_double(1), 1e-12))
        out << "UNIT " << our_unit->write(false) << " vs " << their_unit->write(false) << "; ";
    // The loop follows PROJ's parameters and looks each one up in our node by name, so their order
    // does not matter. The exceptions below apply only when the plain name was not found.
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
        // The same comparison runs on the nested systems: a compound holds a horizontal and a
        // vertical one, and a projected CRS holds its geographic base.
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
    // Without a lower bound, a query that returned few or no codes would let the test pass having
    // compared almost nothing.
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
        // A code that either side has no text for is skipped here; the count after the loop limits
        // how many may be.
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
            // Only the first 30 are spelled out, which keeps the failure message readable; the
            // count goes on for all of them.
            if (different <= 30)
                first_differences += std::to_string(code) + ": " + d + "\n";
        }
    }
    // With 1001 codes the bound is 900 after integer division, so at least 901 must have been
    // compared.
    EXPECT_GT(compared, static_cast<int>(codes.size() * 9 / 10));
    EXPECT_EQ(different, 0) << first_differences;
}

namespace
{

/// Each operation's seven position-vector values from PROJ's pipeline.
std::map<epsg_code, std::array<double, 7>> pyproj_helmert(const std::vector<epsg_code>& codes)
{
    // The codes travel in a file because popen in mode "r" connects only the child's output. The
    // process id in the name keeps test runs at the same time apart.
    const fs::path list =
        fs::temp_directory_path() / ("kve_epsg_ops_" + std::to_string(::getpid()) + ".txt");
    {
        // The stream lives in a block of its own, so it is flushed and closed before the script
        // starts reading the file.
        std::ofstream out(list);
        for (const epsg_code code : codes)
            out << code << '\n';
    }
    const std::string command = "/usr/bin/python3 " KVE_TEST_DATA_DIR "/pyproj_helmert.py < " +
                                list.string();
    // pclose as the deleter closes the pipe and waits for the child to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    // The list goes only after the output has been read to its end.
    fs::remove(list);
    std::map<epsg_code, std::array<double, 7>> values;
    std::istringstream lines(all);
    // Each line holds a code and seven numbers, separated by blanks.
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        epsg_code code = 0;
        std::array<double, 7> v{};
        fields >> code;
        bool complete = true;
        // After the first number that cannot be read, the && stops further reading and the line
        // counts as incomplete. Its code then gets no entry, so callers must expect codes to be
        // absent from the map.
        for (double& x : v)
            complete = complete && static_cast<bool>(fields >> x);
        if (complete)
            values[code] = v;
    }
    return values;
}

} // namespace

TEST(EpsgTowgs84, EveryHelmertToWgs84AgreesWithProj)
{
    epsg_dataset& reader = shared_dataset();
    // Only operations stated towards 4326 are taken. The list mixes plain translations with
    // position-vector and coordinate-frame methods; the last two use opposite rotation signs, so
    // 9607 and 1032 must be turned round to match PROJ's values.
    const std::vector<epsg_code> operations = query_codes(
        "SELECT coord_op_code FROM epsg_coordoperation WHERE target_crs_code=4326 AND "
        "coord_op_method_code IN (1031,1032,1033,9603,9606,9607) ORDER BY 1");
    ASSERT_GT(operations.size(), 300u);
    // Rows in every unit the dataset uses and of both rotation conventions
    // must be among them, or the test proves less than it seems.
    for (const char* condition :
         {"v.uom_code=1025", "v.uom_code=1031", "v.uom_code=9109", "v.uom_code=1028",
          "v.uom_code=9101", "o.coord_op_method_code=9607"})
        EXPECT_FALSE(query_codes("SELECT o.coord_op_code FROM epsg_coordoperation o JOIN "
                                 "epsg_coordoperationparamvalue v USING (coord_op_code) WHERE "
                                 "o.target_crs_code=4326 AND o.coord_op_method_code IN "
                                 "(1031,1032,1033,9603,9606,9607) AND " +
                                 std::string(condition))
                         .empty())
            << condition;
    const auto proj = pyproj_helmert(operations);
    // Some operations may lack an answer, but with 301 of them at least 271 must have one.
    ASSERT_GT(proj.size(), operations.size() * 9 / 10);
    std::string wrong;
    for (const auto& [code, expected] : proj)
    {
        std::array<double, 7> ours{};
        // The loop runs over PROJ's answers, so the reader must know every operation that PROJ
        // gave values for.
        ASSERT_TRUE(reader.towgs84_values(code, ours));
        // Mismatches are gathered instead of asserted one by one, so a single failure lists them
        // all. The index in brackets runs over three translations, three rotations and the scale
        // difference.
        for (std::size_t i = 0; i < 7; ++i)
            if (!near(ours[i], expected[i], 1e-9))
                wrong += std::to_string(code) + "[" + std::to_string(i) +
                         "] = " + std::to_string(ours[i]) + " vs " +
                         std::to_string(expected[i]) + "\n";
    }
    EXPECT_EQ(wrong, "");
}

TEST(EpsgTowgs84, TextOfEachGeographicCrsHoldsTheChosenOperation)
{
    epsg_dataset& reader = shared_dataset();
    const std::vector<epsg_code> crs = crs_codes_of_kinds("'geographic 2D'");
    std::vector<epsg_code> chosen_codes;
    // Keyed by CRS, because several CRSs may use the same operation. chosen_codes may then hold
    // repeats, which fall together in the map that pyproj_helmert returns.
    std::map<epsg_code, epsg_code> chosen;
    for (const epsg_code code : crs)
    {
        // PROJ's Helmert values are those of the operation stated towards
        // WGS 84: one stated from it carries the reverse.
        bool inverse = false;
        const epsg_code operation = reader.text_shift_operation(code, 0, inverse);
        if (operation != 0 && !inverse)
        {
            chosen[code] = operation;
            chosen_codes.push_back(operation);
        }
    }
    // Guards against a search that finds hardly any operation, which would leave the loop below
    // with little to check.
    ASSERT_GT(chosen.size(), 200u);
    const auto proj = pyproj_helmert(chosen_codes);
    int checked = 0;
    for (const auto& [code, operation] : chosen)
    {
        const auto expected = proj.find(operation);
        if (expected == proj.end())
            continue;
        std::string messages;
        // text_shift_operation named the operation, and crs_to_wkt writes the text; comparing the
        // text with PROJ's values for that operation shows that the two agree on the choice.
        const wkt_object tree(reader.crs_to_wkt(code, 1, 0, messages));
        const wkt_object* towgs84 = tree.find("TOWGS84");
        ASSERT_NE(towgs84, nullptr) << code << " " << messages;
        // Asserted before the loop, which reads attributes 0 to 6.
        ASSERT_EQ(towgs84->attribute_count(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(near(towgs84->attribute_as_double(i), expected->second[i], 1e-9))
                << code << " via " << operation << " [" << i
                << "] = " << towgs84->attribute_as_double(i) << " vs " << expected->second[i];
        ++checked;
    }
    // Counts the CRSs really compared, since those without PROJ values were skipped.
    EXPECT_GT(checked, 200);
}

TEST(EpsgTowgs84, CoordinateFrameRowsInMillimetresAndMilliArcSeconds)
{
    // proj.db has no geocentric coordinate-frame (1032) row to WGS 84 2D: a
    // copy of the dataset gets one, with the values of EPSG 7667 (mm, mas,
    // ppb), as the way from ED50 to WGS 84 of just ED50's area.
    const fs::path folder = fs::temp_directory_path() /
                            ("kve_epsg_frame_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "EPSGGeodeticDataset.db";
    // A copy left behind by an earlier run with the same process id is replaced, so the rows below
    // do not meet their own duplicates.
    fs::copy_file(KVE_EPSG_DATASET, copy, fs::copy_options::overwrite_existing);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        // The first statement takes only the area from the row of CRS 4230 and states the rest
        // itself; the second copies the parameters of 7667 under the new code 99001. The accuracy
        // of 0.001 lets the new row win over the dataset's other operations from 4230 to 4326.
        const char* rows =
            "INSERT INTO epsg_coordoperation (coord_op_code,coord_op_name,coord_op_type,"
            "source_crs_code,target_crs_code,coord_op_accuracy,area_of_use_code,"
            "coord_op_method_code) SELECT 99001,'test','transformation',4230,4326,0.001,"
            "area_of_use_code,1032 FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=4230;"
            "INSERT INTO epsg_coordoperationparamvalue (coord_op_code,coord_op_method_code,"
            "parameter_code,parameter_value,uom_code) SELECT 99001,1032,parameter_code,"
            "parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=7667;";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // PROJ does not know 99001, so the expected values come from 7667, whose parameters were
    // copied.
    const auto proj = pyproj_helmert({7667});
    ASSERT_EQ(proj.count(7667), 1u);
    const std::array<double, 7>& expected = proj.at(7667);
    {
        epsg_dataset reader(copy.string());
        std::string version;
        // Checked first, because the text would otherwise carry the values of some other operation
        // and the comparison would say nothing about this one.
        EXPECT_EQ(reader.find_transformation(4230, 4326, 0, 2, version), 99001);
        std::string messages;
        const wkt_object tree(reader.crs_to_wkt(4230, 1, 0, messages));
        const wkt_object* towgs84 = tree.find("TOWGS84");
        ASSERT_NE(towgs84, nullptr) << messages;
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(near(towgs84->attribute_as_double(i), expected[i], 1e-9))
                << i << ": " << towgs84->attribute_as_double(i) << " vs " << expected[i];
        // 0.27 mas in position-vector sense: -0.00027".
        EXPECT_NEAR(towgs84->attribute_as_double(3), -0.00027, 1e-15);
    }
    fs::remove_all(folder);
}

namespace
{

/// The EPSG codes of projinfo's candidate operations for the case.
std::vector<epsg_code> projinfo_candidates(epsg_code source, epsg_code target, epsg_code area)
{
    std::string command = "projinfo -s EPSG:" + std::to_string(source) + " -t EPSG:" +
                          std::to_string(target) + " --spatial-test intersects --summary";
    // An area of 0 means no restriction, and the option is then left out.
    if (area != 0)
        command += " --area EPSG:" + std::to_string(area);
    // Error output is discarded, so only the summary reaches the parser.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                               pclose);
    std::vector<epsg_code> codes;
    char line[4096];
    // Only lines that begin with an EPSG code count as candidates. std::atoll stops at the first
    // character that is not a digit, so a line starting "EPSG:1133, ED50" gives 1133.
    while (std::fgets(line, sizeof line, pipe.get()))
        if (std::strncmp(line, "EPSG:", 5) == 0)
            codes.push_back(std::atoll(line + 5));
    return codes;
}

} // namespace

TEST(EpsgTransformationSearch, ChoosesTheMostAccurateOfProjsCandidates)
{
    epsg_dataset& reader = shared_dataset();
    struct row
    {
        epsg_code source, target, area;
    };
    // The same pair appears with several areas and with none, and 4326 to 4230 asks for the
    // opposite direction.
    const row table[] = {
        {4230, 4326, 2334}, {4230, 4326, 1294}, {4230, 4326, 2342}, {4277, 4326, 0},
        {4230, 4326, 0},    {4267, 4326, 0},    {4326, 4230, 0},    {4150, 4326, 0},
    };
    for (const row& r : table)
    {
        // Names the row in every failure message of this pass.
        SCOPED_TRACE(std::to_string(r.source) + " → " + std::to_string(r.target) + " in " +
                     std::to_string(r.area));
        std::string version;
        const epsg_code chosen = reader.find_transformation(r.source, r.target, r.area, 2,
                                                            version);
        // The rank of a candidate: accuracy (none or 0 counts 999), less
        // 999 on exactly the requested area.
        const auto rank = [&](epsg_code code) {
            double accuracy = 999.0;
            epsg_code area = 0;
            epsg_code method = 0;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(reader.connection(),
                               "SELECT coord_op_accuracy,area_of_use_code,coord_op_method_code "
                               "FROM epsg_coordoperation WHERE coord_op_code=?1",
                               -1, &s, nullptr);
            sqlite3_bind_int64(s, 1, code);
            if (sqlite3_step(s) == SQLITE_ROW)
            {
                // A NULL accuracy is read as 0.0, which is why the rank treats none and 0 alike.
                accuracy = sqlite3_column_double(s, 0);
                area = sqlite3_column_int64(s, 1);
                method = sqlite3_column_int64(s, 2);
            }
            sqlite3_finalize(s);
            // An operation of another method gets the worst rank, so it can never set the best
            // one.
            if (helmert_methods.count(method) == 0)
                return 1e9;
            // An accuracy of 1 on the requested area gives 1 - 999 = -998 and beats 0.5 elsewhere.
            // An unknown accuracy on that area gives 0, still ahead of any positive accuracy
            // elsewhere. With area 0 the deduction never applies.
            return (accuracy == 0.0 ? 999.0 : accuracy) - (area == r.area && area != 0 ? 999 : 0);
        };
        double best = 1e9;
        for (const epsg_code candidate : projinfo_candidates(r.source, r.target, r.area))
            best = std::min(best, rank(candidate));
        // No Helmert candidate from projinfo means that the reader must find nothing either.
        if (best >= 1e9)
        {
            EXPECT_EQ(chosen, 0);
            continue;
        }
        ASSERT_NE(chosen, 0);
        // Ranks are compared, not codes, so any of several equally good operations is accepted.
        // Exact equality works because both figures come from the same function over the same
        // table.
        EXPECT_EQ(rank(chosen), best) << "chose " << chosen;
    }
}
