/*
 * Tests the catalogue of coordinate systems through its files: the predefined list, the user file
 * and the export file. The fixture gives each test a folder of its own, and a catalogue opened
 * there is loaded, changed, saved and read again, with the results compared byte by byte or entry
 * by entry. Further tests cover ids, groups, look-up, search, and damaged or very large input. The
 * last two need no folder and check helpers that work on names and WKT texts alone. The EPSG
 * dataset is shared between the tests, so a mode set on it has to be put back.
 */
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_catalogue.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
namespace fs = std::filesystem;

namespace
{

epsg_dataset& dataset()
{
    static epsg_dataset shared(KVE_EPSG_DATASET);
    return shared;
}

// Opened in binary mode so that line ends arrive unchanged, as the byte comparisons below need.
std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const char* const kHeader = "<Plimo Coordinate System File Version - Version 1.000000>\n";
// It has no AUTHORITY, so the catalogue must give it an id. The look-up test relies on the name
// starting at position 8 with 13 characters.
const char* const kUserWkt =
    "GEOGCS[\"My Geographic\",DATUM[\"My_Datum\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";

/// The entry lines of the group of that name in a catalogue file.
std::vector<std::string> group_lines(const std::string& file, const std::string& group)
{
    std::vector<std::string> lines;
    std::istringstream in(file);
    bool inside = false;
    for (std::string line; std::getline(in, line);)
    {
        // The whole line must match, so a group is found only if it is not indented, that is, at
        // the top level. The lines returned keep their indentation, and those of nested groups
        // come along unparsed.
        if (line == "<dir=\"" + group + "\">")
            inside = true;
        else if (line == "</dir>")
            inside = false;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The predefined file is copied into the folder, so tests may overwrite it without touching the
// test data.
class CrsCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time apart. The folder
        // is cleared first, in case an earlier run left one under the same name.
        folder = fs::temp_directory_path() / ("kve_catalogue_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(KVE_TEST_DATA_DIR) / "catalogue" / "pl_coords.wkt",
                      folder / "pl_coords.wkt");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Does not create the user file or load it, so in a fresh folder the first load finds none and
    // starts as a first run.
    std::unique_ptr<crs_catalogue> open() const
    {
        return std::make_unique<crs_catalogue>(dataset(), (folder / "pl_coords.wkt").string(),
                                               (folder / "user_coords.dat").string(),
                                               (folder / "pl_user_coords.dat").string());
    }
    /// A catalogue on the given user file content, without predefined file.
    std::unique_ptr<crs_catalogue> open_user(const std::string& content) const
    {
        // The caller still has to load: read_file just reads, while load_user_file also seeds and
        // writes the file where that applies.
        write_all(folder / "user_coords.dat", content);
        auto catalogue = std::make_unique<crs_catalogue>(
            dataset(), "", (folder / "user_coords.dat").string(), "");
        return catalogue;
    }

    fs::path folder;
};

} // namespace

TEST_F(CrsCatalogueTest, FirstRunSeedsAndWritesTheUserFile)
{
    auto catalogue = open();
    EXPECT_TRUE(catalogue->is_predefined_loaded());
    // -1 reports that there was no file to read. The load still seeds the common list and writes a
    // new file, as the checks below show.
    EXPECT_EQ(catalogue->load_user_file(), -1);
    EXPECT_EQ(catalogue->common_system_count(), 129);
    EXPECT_EQ(catalogue->common_vertical_datum_count(), 5);
    EXPECT_EQ(catalogue->common_vertical_datum(1)->name, "PD_Unspecified_Meters");
    EXPECT_EQ(catalogue->common_vertical_datum(1)->id, 59001);

    const std::string file = read_all(folder / "user_coords.dat");
    ASSERT_TRUE(file.starts_with(kHeader));
    const std::vector<std::string> common = group_lines(file, "Common Coordinate Systems");
    ASSERT_EQ(common.size(), 129u);
    std::vector<std::int32_t> codes;
    for (const std::string& line : common)
    {
        ASSERT_TRUE(line.starts_with("  ")) << line;
        // The leading blanks do not matter to the parser. The codes are collected in file order,
        // so the comparison below also checks the sequence and shows that no system was left out.
        codes.push_back(static_cast<std::int32_t>(epsg_authority_code(*wkt_object(line).get_child(0))));
    }
    std::vector<std::int32_t> expected = common_epsg_codes();
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4258), 1);
    // Empty user groups are written too, with nothing between the opening and closing lines.
    EXPECT_NE(file.find("<dir=\"User-Defined Coordinate Systems\">\n</dir>\n"), std::string::npos);
    EXPECT_NE(file.find("<dir=\"User-Defined Vertical Datums\">\n</dir>\n"), std::string::npos);
    // The common vertical datums are offered by every catalogue, never stored.
    EXPECT_EQ(file.find("VDATUM"), std::string::npos);
    EXPECT_EQ(file.find("Skipped"), std::string::npos);
}

TEST_F(CrsCatalogueTest, SaveLoadSaveIsByteIdentical)
{
    {
        auto first = open();
        first->load_user_file();
        ASSERT_NE(first->add_user_system(kUserWkt), nullptr);
        crs_catalogue_group* sub = first->make_group("Sub", first->user_systems());
        // The same text is filed a second time, in the sub-group, so that the save has to write a
        // nested group with an entry in it.
        first->add_entry(kUserWkt, sub, true, false);
        ASSERT_EQ(first->save_user_file(), 0);
    }
    const std::string saved = read_all(folder / "user_coords.dat");
    // Each level is indented by two blanks: the group line stands at two and its entry at four.
    EXPECT_NE(saved.find("  <dir=\"Sub\">\n    GEOGCS[\"My Geographic\""), std::string::npos);
    auto second = open();
    EXPECT_EQ(second->load_user_file(), 0);
    // Loading an intact file must leave it as it is; the explicit save after it must then produce
    // the same bytes.
    EXPECT_EQ(read_all(folder / "user_coords.dat"), saved);
    EXPECT_EQ(second->save_user_file(), 0);
    EXPECT_EQ(read_all(folder / "user_coords.dat"), saved);
    // The count covers the entries directly in the group, so the one in Sub is not included.
    EXPECT_EQ(second->user_system_count(), 1);
    EXPECT_EQ(second->user_systems()->group_count(), 1);
}

TEST_F(CrsCatalogueTest, VersionLimitsAndRefusedUserFile)
{
    const std::string newer =
        "<Plimo Coordinate System File Version - Version 1.500000>\n"
        "<dir=\"User-Defined Coordinate Systems\">\n" + std::string(kUserWkt) + "\n</dir>\n";
    auto catalogue = open_user(newer);
    // The user file is refused at version 1.5, while the predefined file below is accepted with
    // the same header and refused at 2.5.
    EXPECT_EQ(catalogue->read_file(crs_catalogue::user), -1);
    EXPECT_EQ(catalogue->load_user_file(), -1);
    // A refused file is never replaced, and the message names it.
    EXPECT_EQ(read_all(folder / "user_coords.dat"), newer);
    EXPECT_NE(catalogue->last_message().find("user_coords.dat"), std::string::npos);
    EXPECT_EQ(catalogue->find_by_code(4326), nullptr); // no file, no root to seed
    EXPECT_EQ(catalogue->common_system_count(), 0);
    EXPECT_EQ(read_all(folder / "user_coords.dat"), newer);

    // Takes the header line of the refused text, up to and including its line end, and puts a
    // predefined group below it.
    write_all(folder / "pl_coords.wkt", newer.substr(0, newer.find('\n') + 1) + "<dir=\"Mine\">\n" + kUserWkt + "\n</dir>\n");
    // Without this the refused user file would still be there, and the load would not start as a
    // first run.
    fs::remove(folder / "user_coords.dat");
    auto predefined = open();
    predefined->load_user_file();
    EXPECT_TRUE(predefined->is_predefined_loaded());
    EXPECT_NE(predefined->find_by_name("My Geographic"), nullptr);
    write_all(folder / "pl_coords.wkt", "<Plimo Coordinate System File Version - Version 2.500000>\n");
    EXPECT_FALSE(open()->is_predefined_loaded());
}

TEST_F(CrsCatalogueTest, ReadingRules)
{
    const std::string user_geog2 =
        "GEOGCS[\"Second\",DATUM[\"Other_Datum\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    std::string lower = user_geog2;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const std::string trivial =
        "PROJCS[\"Mercator\",GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",6378137,298]]],"
        "PROJECTION[\"Mercator_1SP\"]]";
    // No header: the first line is lost. A surplus closing line is ignored.
    const std::string content = "<dir=\"Lost\">\n</dir>\n</dir>\n"
                                "<dir=\"Other\">\n" + std::string(kUserWkt) + "\n</dir>\n"
                                "\t<dir=\"User-Defined Coordinate Systems\">  \r\n"
                                "\t " + kUserWkt + "  \r\n" +
                                user_geog2 + "\n" + lower + "\n" + trivial + "\n"
                                "  <dir=\"Empty\">\n  </dir>\n  <dir=\"Renamed\">\n" + trivial +
                                "\n  </dir>\n</dir>\n";
    // The file is read with tabs, trailing blanks and carriage returns around its lines. The group
    // Other is not one of those a user file may hold, so neither it nor its entry appears.
    auto catalogue = open_user(content);
    ASSERT_EQ(catalogue->read_file(crs_catalogue::user), 0);
    EXPECT_EQ(catalogue->last_message(), "Trivial CRS found in User-Defined section");
    ASSERT_NE(catalogue->user_systems(), nullptr);
    // My Geographic and Second count. The lower-case copy of Second adds nothing, and the trivial
    // Mercator is refused at this level, which is what the message reports.
    EXPECT_EQ(catalogue->user_system_count(), 2);
    EXPECT_EQ(catalogue->root()->group_count(), 2); // common vertical datums and user systems
    // Empty was dropped because it held no entry, so Renamed is the first and sole sub-group.
    ASSERT_EQ(catalogue->user_systems()->group_count(), 1);
    const crs_catalogue_group* renamed = catalogue->user_systems()->groups[0].get();
    EXPECT_EQ(renamed->name, "Renamed");
    EXPECT_EQ(renamed->entry_count(), 1); // sub-groups take trivial names
}

TEST_F(CrsCatalogueTest, IdsAndFiling)
{
    auto catalogue = open_user(kHeader);
    catalogue->load_user_file();
    crs_catalogue_entry* a = catalogue->add_user_system(kUserWkt);
    crs_catalogue_entry* b = catalogue->add_user_system(
        "GEOGCS[\"B\",DATUM[\"B\",SPHEROID[\"GRS 1980\",6378137,298.257222101]]]");
    ASSERT_TRUE(a && b);
    // Systems without a code get consecutive ids from 32767 on. Vertical datums are numbered in a
    // range of their own, and a KVE authority code, such as 777 below, is taken as the id.
    EXPECT_EQ(a->id, 32767);
    EXPECT_EQ(b->id, 32768);
    crs_catalogue_entry* v = catalogue->add_entry("VDATUM[\"x\",UNIT[\"foot\",0.3048]]",
                                                  catalogue->user_vertical_datums(), true, false);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->id, 59002);
    crs_catalogue_entry* k = catalogue->add_user_system(
        "GEOGCS[\"K\",DATUM[\"K\",SPHEROID[\"S\",6378137,298]],AUTHORITY[\"KVE\",\"777\"]]");
    EXPECT_EQ(k->id, 777);

    // A known code joins the other group; replace sets its text.
    crs_catalogue_entry* wgs = catalogue->find_by_code(4326);
    ASSERT_TRUE(wgs);
    const std::string other = "GEOGCS[\"Renamed\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
                              "298.257223563]],AUTHORITY[\"EPSG\",\"4326\"]]";
    // The code is already filed, so the existing entry is returned and joins the second group.
    // With the last argument false its name and text stay; the call with true changes them.
    EXPECT_EQ(catalogue->add_entry(other, catalogue->user_systems(), true, false), wgs);
    EXPECT_EQ(wgs->groups.size(), 2u);
    EXPECT_EQ(wgs->name, "WGS 84");
    catalogue->add_entry(other, catalogue->user_systems(), true, true);
    EXPECT_EQ(wgs->name, "Renamed");
    // A text that cannot be parsed and a missing group both give a null pointer, so callers have
    // to test the result.
    EXPECT_EQ(catalogue->add_entry("GEOGCS[", catalogue->user_systems(), true, false), nullptr);
    EXPECT_EQ(catalogue->add_entry(kUserWkt, nullptr, true, false), nullptr);

    catalogue->ensure_none_selected();
    std::vector<crs_catalogue_entry*> found;
    // The return value is the number of entries found, and the entries themselves go into the
    // vector.
    ASSERT_EQ(catalogue->find_by_id(1, found), 1);
    EXPECT_EQ(found[0]->name, "(None Selected)");
    EXPECT_EQ(catalogue->user_id_for_text(kUserWkt), 32767);
}

TEST_F(CrsCatalogueTest, DeletingAGroupLeavesNoDanglingReferences)
{
    auto catalogue = open_user(kHeader);
    catalogue->load_user_file();
    crs_catalogue_group* outer = catalogue->make_group("Outer", catalogue->user_systems());
    crs_catalogue_group* inner = catalogue->make_group("Inner", outer);
    crs_catalogue_entry* e = catalogue->add_entry(kUserWkt, inner, true, false);
    catalogue->add_entry(kUserWkt, catalogue->user_systems(), true, false);
    // The path leaves out the root and runs from the top group down to the one that holds the
    // entry.
    EXPECT_EQ(group_path(e->groups, '/'), "User-Defined Coordinate Systems/Outer/Inner");
    // Inner goes with its parent, and the entry has to drop its pointer to it. The test reads e
    // after this and after its removal, so it relies on the entry object outliving both.
    catalogue->delete_group(outer);
    ASSERT_EQ(e->groups.size(), 0u); // its own add made a second entry
    catalogue->remove_entry(e, nullptr);
    EXPECT_EQ(group_path(e->groups, '/'), "");

    catalogue->delete_group(catalogue->user_systems());
    EXPECT_EQ(catalogue->user_systems(), nullptr);
    EXPECT_FALSE(catalogue->is_user_loaded());
    // An entry still pointing to the deleted group would read freed memory here or show the old
    // name.
    for (const auto& [id, entry] : catalogue->id_map())
        EXPECT_TRUE(entry->groups.empty() || entry->groups.front()->name != "User-Defined Coordinate Systems");
    catalogue->delete_group(catalogue->root());
    EXPECT_EQ(catalogue->root(), nullptr);
    EXPECT_FALSE(catalogue->is_predefined_loaded());
}

TEST_F(CrsCatalogueTest, StubsAreCompletedOnLookup)
{
    auto catalogue = open();
    catalogue->load_user_file();
    // id_map hands out the entry as it is, while find_by_code fills it in. The same object is
    // completed in place, so pointers taken earlier stay valid.
    crs_catalogue_entry* stub = catalogue->id_map().at(2154);
    EXPECT_FALSE(stub->complete);
    EXPECT_EQ(group_path(stub->groups, '|'), "Projected Coordinate Systems|Europe|France");
    ASSERT_EQ(catalogue->find_by_code(2154), stub);
    EXPECT_TRUE(stub->complete);
    EXPECT_NE(stub->wkt.find("DATUM"), std::string::npos);
    EXPECT_NE(stub->area_of_use[0], 0.0);
    EXPECT_LT(stub->area_of_use[0], stub->area_of_use[2]);
    // This one is read without a look-up: the vertical flag is already known while the entry is a
    // stub.
    EXPECT_TRUE(catalogue->id_map().at(5773)->has_vertical);
}

TEST_F(CrsCatalogueTest, LookupsAndSearch)
{
    // The numbers fit 100 for each word plus 100, less the positions where the words start: at 0,
    // 4 and 9 that is 300 + 100 - 13 = 387. The repeated 84 below costs its position once, and a
    // word that is not found brings the score to 0.
    EXPECT_EQ(match_score({"wgs", "84", "utm"}, "wgs 84 / utm zone 31n"), 387);
    EXPECT_EQ(match_score({"84", "84"}, "wgs 84"), 200 + 100 - 4);
    EXPECT_EQ(match_score({"nad"}, "wgs 84"), 0);
    EXPECT_EQ(utm_zone_name("WGS_84", 1, 1), "WGS_84_UTM_zone_1N");
    EXPECT_EQ(utm_zone_name("X", 32, 0), "X_UTM_zone_32S");
    // The last argument means north only when it is 1; 7 gives south just as 0 does.
    EXPECT_EQ(utm_zone_name("X", 32, 7), "X_UTM_zone_32S");
    EXPECT_TRUE(has_product_prefix("PG_WGS_84"));
    EXPECT_TRUE(has_product_prefix("PC_x"));
    // A prefix counts only if a name follows it, and PD_ is not one of the product prefixes.
    EXPECT_FALSE(has_product_prefix("PG_"));
    EXPECT_FALSE(has_product_prefix("PD_WGS"));

    auto catalogue = open();
    // The first look-up of a first run finds nothing: the user file is missing.
    EXPECT_EQ(catalogue->find_by_code(4326), nullptr);
    crs_catalogue_entry* wgs = catalogue->find_by_code(4326);
    ASSERT_TRUE(wgs);
    const std::string name = wgs->name;
    // The entry is renamed for one check and restored afterwards, as the prefixed name is to be
    // found with its PG_ taken off.
    wgs->name = "WGS_84";
    EXPECT_EQ(catalogue->find_by_name("PG_WGS_84"), wgs);
    wgs->name = name;
    // Found through the normalised name.
    crs_catalogue_entry* utm = catalogue->find_by_code(32601);
    utm->name = "WGS_84_UTM_zone_1N";
    std::string spaced = "WGS 84 / UTM zone 1N";
    // The name is passed by reference and replaced with the spelling stored in the catalogue, so
    // the caller sees which name matched.
    EXPECT_EQ(catalogue->find_in_group_by_name(spaced, catalogue->common_systems(), false), utm);
    EXPECT_EQ(spaced, "WGS_84_UTM_zone_1N");
    // The zone name is put together as WGS_84_UTM_zone_1N, so this works because of the rename
    // above.
    EXPECT_EQ(catalogue->utm_zone_wkt("WGS_84", 1, 1), utm->wkt);

    std::vector<crs_catalogue_entry*> results;
    const std::int32_t hits = catalogue->search("WGS 84 UTM", results);
    ASSERT_GT(hits, 100);
    // Best matches come first. The comparison is strict, so entries with equal scores may stand in
    // any order.
    EXPECT_TRUE(std::is_sorted(results.begin(), results.end(),
                               [](auto* a, auto* b) { return a->score > b->score; }));
    crs_catalogue_entry* zone31 = catalogue->find_by_code(32631);
    // Sets the exact name used in the score example above, so that the search must give the same
    // 387.
    zone31->name = "WGS 84 / UTM zone 31N";
    catalogue->search("WGS 84 UTM", results);
    EXPECT_EQ(zone31->score, 387);
    // Two blanks make an empty word that every name holds.
    EXPECT_EQ(catalogue->search("zz  qq", results),
              static_cast<std::int32_t>(catalogue->common_system_count() +
                                        catalogue->common_vertical_datum_count() + 3));

    EXPECT_EQ(catalogue->unique_name("My Geographic", true), "My Geographic");
    catalogue->add_user_system(kUserWkt);
    std::string second = kUserWkt;
    // Overwrites the 13 characters of the name, so the second system differs from the first in
    // nothing else.
    second.replace(8, 13, "My Geographic 2");
    catalogue->add_user_system(second);
    // The plain name and number 2 are taken, so 3 is the first one free. With false as second
    // argument the name comes back unchanged although it is in use.
    EXPECT_EQ(catalogue->unique_name("My Geographic", true), "My Geographic 3");
    EXPECT_EQ(catalogue->unique_name("My Geographic", false), "My Geographic");
    // Text after the system, here METADATA, does not hinder this look-up, and the next one ignores
    // a leading blank.
    EXPECT_EQ(catalogue->find_user_by_wkt(std::string(kUserWkt) + ",METADATA[\"m\"]")->name,
              "My Geographic");
    EXPECT_EQ(catalogue->find_user_by_text(std::string(" ") + kUserWkt)->name, "My Geographic");
    EXPECT_TRUE(is_geographic_entry(wgs, dataset()));
    EXPECT_FALSE(is_projected_entry(wgs, dataset()));
    EXPECT_TRUE(is_projected_entry(utm, dataset()));
}

TEST_F(CrsCatalogueTest, ExportWritesTheFixedList)
{
    auto catalogue = open();
    catalogue->load_user_file();
    catalogue->add_user_system(kUserWkt);
    // The result counts the common systems alone; the user system is written as well but not
    // included in the 129.
    ASSERT_EQ(catalogue->export_file(), 129);
    // The export writes names with product prefixes such as PG_. The dataset is shared, so the
    // mode must be back at 0 or later texts would carry them too.
    EXPECT_EQ(dataset().naming_mode(), 0);
    const std::string file = read_all(folder / "pl_user_coords.dat");
    const std::vector<std::string> common = group_lines(file, "Common Coordinate Systems");
    ASSERT_EQ(common.size(), 129u);
    EXPECT_NE(common[2].find("\"PG_"), std::string::npos) << common[2];
    EXPECT_NE(file.find("My Geographic"), std::string::npos);
}

TEST_F(CrsCatalogueTest, DamagedFilesNeverCrash)
{
    // Cut at every line of a saved file: each prefix reads, keeping its entries.
    {
        auto first = open();
        first->load_user_file();
        first->add_user_system(kUserWkt);
        first->save_user_file();
    }
    const std::string saved = read_all(folder / "user_coords.dat");
    std::size_t cut = 0;
    std::int32_t rounds = 0;
    // Starting one past the last cut moves on to the next line end. The first prefix is the header
    // alone, and at most 200 are tried.
    while ((cut = saved.find('\n', cut + 1)) != std::string::npos && rounds++ < 200)
    {
        auto catalogue = open_user(saved.substr(0, cut));
        // Many of the prefixes end inside an open group, so a missing closing line must not count
        // as an error.
        EXPECT_EQ(catalogue->read_file(crs_catalogue::user), 0);
    }
}

TEST_F(CrsCatalogueTest, DeepGroupsAndLongLines)
{
    // Very deep groups and very long lines; the depth saved and read back is
    // smaller, as the indentation grows with the square of the depth.
    for (const int levels : {10000, 500})
    {
        std::string deep = kHeader;
        deep += "<dir=\"User-Defined Coordinate Systems\">\n";
        // The groups are neither indented nor closed, so the file ends at the deepest level.
        for (int i = 0; i < levels; ++i)
            deep += "<dir=\"g\">\n";
        // Three lines go into the innermost group: a normal system, a megabyte that is no WKT, and
        // a system with a megabyte as its name. The middle one is dropped, which leaves two
        // entries.
        deep += std::string(kUserWkt) + "\n" + std::string(1 << 20, 'x') + "\nGEOGCS[\"" +
                std::string(1 << 20, 'y') + "\"]\n";
        auto catalogue = open_user(deep);
        ASSERT_EQ(catalogue->read_file(crs_catalogue::user), 0);
        crs_catalogue_group* g = catalogue->user_systems();
        std::int32_t depth = 0;
        // Goes down in a loop, so that the test itself needs no deep stack.
        while (!g->groups.empty())
        {
            g = g->groups.front().get();
            ++depth;
        }
        EXPECT_EQ(depth, levels);
        EXPECT_EQ(g->entry_count(), 2);
        std::vector<crs_catalogue_entry*> results;
        EXPECT_GE(catalogue->search("My", results), 1);
        // The path is limited to ten names, however deep the entry lies.
        EXPECT_EQ(group_path(g->entries.front()->groups, '/'), "g/g/g/g/g/g/g/g/g/g");
        // With two blanks per level and two lines per group, the indentation takes about 2 * n * n
        // bytes: half a megabyte for 500 levels but 200 megabytes for 10000.
        if (levels < 1000)
        {
            EXPECT_EQ(catalogue->save_user_file(), 0);
            const std::string saved = read_all(folder / "user_coords.dat");
            auto reread = open_user(saved);
            ASSERT_EQ(reread->read_file(crs_catalogue::user), 0);
            EXPECT_EQ(reread->save_user_file(), 0);
            EXPECT_EQ(read_all(folder / "user_coords.dat"), saved);
        }
        // Takes down the whole chain of nested groups, which at 10000 levels would strain the
        // stack if each level called the next.
        catalogue->delete_group(catalogue->user_systems());
    }
}

TEST(CrsCatalogueNames, WktTestsAndPrefixes)
{
    // Blanks before the keyword and before the bracket are allowed, but the bracket must be there,
    // and WKT2 keywords do not count.
    EXPECT_TRUE(crs_catalogue::is_wkt1_crs_text(" GEOGCS [x]"));
    EXPECT_FALSE(crs_catalogue::is_wkt1_crs_text("GEODCRS[x]"));
    EXPECT_FALSE(crs_catalogue::is_wkt1_crs_text("GEOGCS"));
    EXPECT_TRUE(crs_catalogue::is_trivial_name("Mercator"));
    // A name is also trivial when a projection name follows a slash, while a number after it, as
    // in Mercator 41, makes it specific.
    EXPECT_TRUE(crs_catalogue::is_trivial_name("X / Transverse Mercator (South Orientated)"));
    EXPECT_FALSE(crs_catalogue::is_trivial_name("Mercator 41"));
    EXPECT_TRUE(crs_catalogue::is_trivial_text("VERT_CS[\"Unnamed Vert CS\",VERT_DATUM[\"x\",2005]]"));
    EXPECT_FALSE(crs_catalogue::is_trivial_text(kUserWkt));
    EXPECT_EQ(crs_catalogue::top_name_of_text(kUserWkt), "My Geographic");

    const std::pair<const char*, const char*> fixes[] = {
        {"Gauss_Kruger", "Transverse Mercator"},
        {"Double_Stereographic", "Oblique Stereographic"},
        {"Rectified_Skew_Orthomorphic_Center", "Oblique Mercator"},
        {"PPC_Stereographic_North_Pole", "Polar Stereographic"}};
    for (const auto& [from, to] : fixes)
    {
        wkt_object tree("PROJCS[\"p\",PROJECTION[\"" + std::string(from) + "\"]]");
        // Changes the tree in place and returns true if it did. Transverse_Mercator below needs no
        // change and gives false.
        EXPECT_TRUE(crs_catalogue::fix_projection_name(tree));
        EXPECT_EQ(tree.find("PROJECTION")->name(), to);
    }
    wkt_object unchanged("PROJCS[\"p\",PROJECTION[\"Transverse_Mercator\"]]");
    EXPECT_FALSE(crs_catalogue::fix_projection_name(unchanged));

    std::string a = "PG_WGS_84", b = "WGS_84", c = "D_WGS_1984";
    // A known prefix such as PG_ or D_ is exchanged, and a name without one simply gets the new
    // prefix in front.
    replace_name_prefix("GCS_", a);
    replace_name_prefix("GCS_", b);
    replace_name_prefix("PD_", c);
    EXPECT_EQ(a, "GCS_WGS_84");
    EXPECT_EQ(b, "GCS_WGS_84");
    EXPECT_EQ(c, "PD_WGS_1984");
    // The empty datum name stays empty: no prefix is put before nothing.
    EXPECT_EQ(add_gcs_and_datum_prefixes("GEOGCS[\"WGS 84\",DATUM[\"\"]]"),
              "GEOGCS[\"GCS_WGS 84\",DATUM[\"\"]]");

    wkt_object node("GEOGCS[\"x\",AUTHORITY[\"KVE\",\"5\"]]");
    wkt_object* top = node.get_child(0);
    EXPECT_EQ(crs_catalogue::kve_authority_code(top), 5);
    // Without the last argument an existing code is kept and the call returns false. A code of 0
    // is refused even when replacing is allowed.
    EXPECT_FALSE(set_kve_authority_code(top, 6, false));
    EXPECT_EQ(crs_catalogue::kve_authority_code(top), 5);
    EXPECT_TRUE(set_kve_authority_code(top, 6, true));
    EXPECT_EQ(crs_catalogue::kve_authority_code(top), 6);
    EXPECT_FALSE(set_kve_authority_code(top, 0, true));
    EXPECT_TRUE(is_engineering_text(wkt_object("FITTED_CS[\"f\"]")));
    EXPECT_FALSE(is_engineering_text(wkt_object(kUserWkt)));
    EXPECT_EQ(datum_name_of_text(kUserWkt), "My_Datum");
    EXPECT_EQ(horizontal_unit_text(kUserWkt), "UNIT[\"degree\",0.0174532925199433]");
}

TEST(CrsCatalogueNames, AnonymousTextsAndLocalGeoidModels)
{
    const std::string text = "COMPD_CS[\"c\",PROJCS[\"p\",GEOGCS[\"g\",AUTHORITY[\"EPSG\",\"4326\"]],"
                             "AUTHORITY[\"EPSG\",\"32631\"]],VERT_CS[\"\",VERT_DATUM[\"v\",2005]],"
                             "AUTHORITY[\"EPSG\",\"1\"]]";
    // All authorities go, at each level, and the names of the systems are replaced. The vertical
    // system gets a name of its own kind, and the VERT_DATUM keeps its name.
    EXPECT_EQ(anonymise_wkt(text),
              "COMPD_CS[\"unnamed\",PROJCS[\"unnamed\",GEOGCS[\"unnamed\"]],"
              "VERT_CS[\"Unnamed_Vert_CS\",VERT_DATUM[\"v\",2005]]]");

    // A model held in a CAD file becomes the local model template.
    wkt_object tree("TRANSFORM[\"t\",VERT_CS[\"v\"],PARAM_MT[\"old\",PARAMETER["
                    "\"geoid_model_file\",\"site.pro\"]]]");
    ASSERT_TRUE(update_geoid_transforms(tree));
    const wkt_object* model = tree.find("PARAM_MT");
    ASSERT_NE(model, nullptr);
    // The template brings its own name, but the file name from the old model has to be carried
    // over.
    EXPECT_NE(model->name(), "old");
    EXPECT_EQ(model->find_with_name("PARAMETER", "geoid_model_file")->attribute_as_string(1), "site.pro");
    // A model that states its file format is left alone.
    wkt_object formatted("TRANSFORM[\"t\",VERT_CS[\"v\"],PARAM_MT[\"old\",PARAMETER["
                         "\"geoid_model_file\",\"site.pro\"],PARAMETER[\"file_format\",\"x\"]]]");
    EXPECT_FALSE(update_geoid_transforms(formatted));
    wkt_object without_vertical("TRANSFORM[\"t\",PARAM_MT[\"old\",PARAMETER["
                                "\"geoid_model_file\",\"site.pro\"]]]");
    // The transform needs a VERT_CS beside the model; without one the tree is left alone and the
    // result is false.
    EXPECT_FALSE(update_geoid_transforms(without_vertical));
}
