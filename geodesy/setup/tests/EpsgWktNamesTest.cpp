/*
 * Checks how the EPSG dataset names coordinate systems and how those names and EPSG codes are
 * written into parsed WKT trees. Two kinds of evidence are used: tables of small hand-written
 * texts with the exact result, and sweeps over many systems with PROJ's names or WKT as the
 * reference. The sweeps damage PROJ's text first, by changing names or removing authorities, then
 * let the code under test repair it and compare with the untouched parse. They gather mismatches
 * in a string, so one failure lists every system that differs. The PROJ texts and the shared
 * dataset serve several tests, while the engineering test works on its own copy with an added row.
 */
#include "EpsgTestSupport.h"

#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::epsg_test;
using Kve::geo2::wkt::wkt_object;
namespace fs = std::filesystem;

namespace
{

// The order matters: AuthoritiesRestoreProjsCodesOfEachSystem fills codes[i] from crs_keywords[i]
// and passes the four codes by position to set_epsg_authorities, so index 0 must stay GEOGCS and
// index 3 VERT_CS.
const char* const crs_keywords[] = {"GEOGCS", "PROJCS", "COMPD_CS", "VERT_CS"};

/// The single node a text parses to (the parser gives a list node).
wkt_object node_of(const std::string& text)
{
    wkt_object list(text);
    // Returned by value because the list that owns the child ends with this function. A text
    // without any node gives a default-constructed object instead of calling front() on an empty
    // list.
    return list.children().empty() ? wkt_object() : list.children().front();
}

// Keeps two cases apart that a bare code would blur: "none" means the node does not exist, "0"
// means it exists without a usable EPSG code.
std::string authority_of(const wkt_object* node)
{
    return node ? std::to_string(epsg_authority_code(*node)) : "none";
}

/// What a file written by another program might call the system: blanks
/// and slashes as underscores.
std::string foreign_name(std::string name)
{
    // "WGS 84 / UTM zone 31N" becomes "WGS_84___UTM_zone_31N_file". The suffix makes the result
    // differ from the input even for a name without blanks or slashes, so a rename is always
    // needed to get back.
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "_file";
}

/// Every node of the subtree with one of the keywords gets its foreign name.
void give_foreign_names(wkt_object& node)
{
    // Attribute 0 is the quoted name. A node has one keyword, so at most one pass of this loop
    // changes it.
    for (const char* keyword : crs_keywords)
        if (node.keyword() == keyword)
            node.set_attribute(0, foreign_name(node.name()));
    // The recursion goes on below renamed nodes too, since a PROJCS holds its GEOGCS and a
    // COMPD_CS holds both of its parts.
    for (std::int32_t i = 0; i < node.child_count(); ++i)
        give_foreign_names(*node.get_child(i));
}

/// Compound CRSs and every 25th projected one, as PROJ writes them.
const std::map<epsg_code, std::string>& proj_texts()
{
    // Built on first use and then kept for the whole process, so the two tests that sweep these
    // texts share one pyproj_wkt1 call.
    static const std::map<epsg_code, std::string> texts = [] {
        std::vector<epsg_code> codes = crs_codes_of_kinds("'compound'");
        const std::vector<epsg_code> projected = crs_codes_of_kinds("'projected'");
        // Takes indices 0, 25, 50 and so on; the compound systems before them are taken in full.
        for (std::size_t i = 0; i < projected.size(); i += 25)
            codes.push_back(projected[i]);
        return pyproj_wkt1(codes);
    }();
    return texts;
}

/// A copy of the generated dataset with one more CRS row.
class DatasetWithRow
{
public:
    // The row is pasted as it stands between the brackets of VALUES, so it must be SQL literals in
    // the table's column order. The file name holds only the process id: separate test processes
    // do not collide, but two objects alive in one process would share the same file.
    explicit DatasetWithRow(const std::string& row)
        : path_(fs::temp_directory_path() /
                ("kve_epsg_names_" + std::to_string(::getpid()) + ".db"))
    {
        // Overwriting lets the copy succeed when an earlier process with the same id left its file
        // behind.
        fs::copy_file(KVE_EPSG_DATASET, path_, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_exec(db, ("INSERT INTO epsg_coordinatereferencesystem VALUES (" + row + ");").c_str(),
                     nullptr, nullptr, nullptr);
        // The writing connection is closed before the reader is created, so the reader starts on a
        // file that already holds the new row.
        sqlite3_close(db);
        reader_ = std::make_unique<epsg_dataset>(path_.string());
    }
    ~DatasetWithRow()
    {
        // Members are destroyed only after the destructor's body, so without this reset the reader
        // would still exist while its file is removed.
        reader_.reset();
        fs::remove(path_);
    }
    epsg_dataset& reader() { return *reader_; }

private:
    fs::path path_;
    std::unique_ptr<epsg_dataset> reader_;
};

} // namespace

TEST(EpsgWktNames, CrsNameByCodeAgreesWithProj)
{
    const epsg_dataset& reader = shared_dataset();
    std::vector<epsg_code> codes;
    const std::vector<epsg_code> all = crs_codes_of_kinds(
        "'geographic 2D','geographic 3D','geocentric','projected','vertical','compound'");
    // Every seventh code over all six kinds, which keeps the sweep short but spread over the whole
    // list.
    for (std::size_t i = 0; i < all.size(); i += 7)
        codes.push_back(all[i]);
    const auto proj = pyproj_names(codes);
    // Without this check, codes missing from PROJ's answer would go uncompared and the test would
    // still pass.
    ASSERT_EQ(proj.size(), codes.size());
    std::string wrong;
    for (const auto& [code, name] : proj)
        if (!name.empty() && reader.crs_name_by_code(code) != name)
            wrong += std::to_string(code) + ": " + reader.crs_name_by_code(code) + " vs " + name + "\n";
    EXPECT_EQ(wrong, "");

    // Zero, negative and unknown codes must give an empty name, not an error.
    const std::pair<epsg_code, const char*> cases[] = {
        {4326, "WGS 84"}, {32631, "WGS 84 / UTM zone 31N"}, {5703, "NAVD88 height"}, {0, ""}, {-1, ""}, {999999, ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(reader.crs_name_by_code(code), name) << code;
}

TEST(EpsgWktNames, RenameNodeToDatasetByTheNodesOwnAuthority)
{
    const epsg_dataset& reader = shared_dataset();
    struct row
    {
        const char* text;
        const char* keyword;
        bool renamed;
        const char* name_after;
    };
    // The code must come from an AUTHORITY directly under the node, with EPSG as its authority and
    // a number the dataset knows. The DATUM row has a valid code one level too deep, and the ESRI
    // row has the right number under the wrong authority; neither renames.
    const row cases[] = {
        {R"(GEOGCS["WGS84",AUTHORITY["EPSG","4326"]])", "GEOGCS", true, "WGS 84"},
        {R"(GEOGCS["WGS84",AUTHORITY["EPSG","0"]])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84",AUTHORITY["EPSG","999999"]])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84",AUTHORITY["EPSG","abc"]])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84",AUTHORITY["ESRI","4326"]])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84",DATUM["D",AUTHORITY["EPSG","4326"]]])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84"])", "GEOGCS", false, "WGS84"},
        {R"(GEOGCS["WGS84",AUTHORITY["EPSG","4326"]])", "PROJCS", false, "WGS84"},
        // Only the first node of the keyword is looked at.
        {R"(X[GEOGCS["a"],GEOGCS["b",AUTHORITY["EPSG","4326"]]])", "GEOGCS", false, "a"},
        // The name is not unquoted text that set_attribute could replace.
        {R"(GEOGCS[WGS84,AUTHORITY["EPSG","4326"]])", "GEOGCS", false, "WGS84"},
    };
    for (const row& c : cases)
    {
        wkt_object tree(c.text);
        std::string old_name = "kept", new_name = "kept";
        EXPECT_EQ(reader.rename_node_to_dataset(&tree, c.keyword, old_name, new_name), c.renamed) << c.text;
        const wkt_object* node = tree.find(c.keyword);
        // The PROJCS row finds no node of its keyword, so the GEOGCS is read instead to show that
        // the tree kept its name.
        EXPECT_EQ(node ? node->name() : tree.find("GEOGCS")->name(), c.name_after) << c.text;
        if (c.renamed)
        {
            // The first output is the name before the change and the second the dataset's name,
            // here "WGS84|WGS 84".
            EXPECT_EQ(old_name + "|" + new_name, std::string("WGS84|") + c.name_after);
        }
    }
    std::string old_name, new_name;
    EXPECT_FALSE(reader.rename_node_to_dataset(nullptr, "GEOGCS", old_name, new_name));
}

TEST(EpsgWktNames, DatasetRenamesRestoreProjsNamesOfEachSystem)
{
    const epsg_dataset& reader = shared_dataset();
    std::size_t checked = 0;
    std::string wrong;
    for (const auto& [code, text] : proj_texts())
    {
        if (text.empty())
            continue;
        const wkt_object original(text);
        wkt_object tree(text);
        give_foreign_names(tree);
        // The stale entry must be gone afterwards: the comparison with the expected table fails
        // unless the call drops what the table held before.
        rename_table table{{"stale", "entry"}};
        ASSERT_TRUE(reader.dataset_crs_renames(&tree, table));
        rename_table expected;
        for (const char* keyword : crs_keywords)
        {
            // The original still has PROJ's names and the tree the foreign ones. Both come from
            // the same text, so a keyword found in one is also in the other and the later use of
            // the second pointer needs no check.
            const wkt_object* before = original.find(keyword);
            const wkt_object* after = tree.find(keyword);
            if (!before)
                continue;
            // Every system PROJ writes carries its EPSG code, so each is renamed.
            // PROJ marks deprecated systems in the name; the dataset does not.
            std::string name = before->name();
            if (const std::size_t mark = name.rfind(" (deprecated)"); mark != std::string::npos)
                name.erase(mark);
            // The key is built from the full PROJ name and the value from the shortened one: "X
            // (deprecated)" gives the pair "X_(deprecated)_file" and "X".
            expected[foreign_name(before->name())] = name;
            if (after->name() != name)
                wrong += std::to_string(code) + " " + keyword + ": " + after->name() + "\n";
        }
        if (table != expected)
            wrong += std::to_string(code) + ": rename table\n";
        ++checked;
    }
    // Empty texts are skipped above, so this lower bound keeps the test from passing when PROJ
    // delivered little or nothing.
    EXPECT_GT(checked, 500u);
    EXPECT_EQ(wrong, "");
}

TEST(EpsgWktNames, RenameNodeByTable)
{
    const rename_table table{{"Old", "New"}, {"Old datum", "New datum"}};
    struct row
    {
        const char* text;
        bool renamed;
        const char* after;
    };
    // Coordinate system nodes are matched by their name, a PARAMETER by its second value and only
    // when it is called model_datum_name. A DATUM keeps its name even when the table has an entry
    // for it.
    const row cases[] = {
        {R"(GEOGCS["Old"])", true, R"(GEOGCS["New"])"},
        {R"(GEOCCS["Old"])", true, R"(GEOCCS["New"])"},
        {R"(PROJCS["Old"])", true, R"(PROJCS["New"])"},
        {R"(VERT_CS["Old"])", true, R"(VERT_CS["New"])"},
        {R"(COMPD_CS["Old"])", true, R"(COMPD_CS["New"])"},
        {R"(FITTED_CS["Old"])", true, R"(FITTED_CS["New"])"},
        {R"(LOCAL_CS["Old"])", true, R"(LOCAL_CS["New"])"},
        {R"(DATUM["Old"])", false, R"(DATUM["Old"])"},
        {R"(GEOGCS["Other"])", false, R"(GEOGCS["Other"])"},
        {R"(PARAMETER["model_datum_name","Old datum"])", true, R"(PARAMETER["model_datum_name","New datum"])"},
        {R"(PARAMETER["model_datum_name","Other"])", false, R"(PARAMETER["model_datum_name","Other"])"},
        {R"(PARAMETER["datum_name","Old datum"])", false, R"(PARAMETER["datum_name","Old datum"])"},
        {R"(PARAMETER["Old","Old"])", false, R"(PARAMETER["Old","Old"])"},
    };
    for (const row& c : cases)
    {
        wkt_object node = node_of(c.text);
        EXPECT_EQ(rename_node(&node, table), c.renamed) << c.text;
        EXPECT_EQ(node.write(false), c.after);
    }
    EXPECT_FALSE(rename_node(nullptr, table));
}

TEST(EpsgWktNames, RenameTreeReachesEveryNode)
{
    // The parameter sits inside an EXTENSION, which is itself not renamed, so the walk must go on
    // below nodes that do not match. The DATUM named "Old" stays although everything around it
    // changes.
    wkt_object tree(R"(COMPD_CS["Old",PROJCS["Old",GEOGCS["Old",DATUM["Old"]],)"
                    R"(EXTENSION["x",PARAMETER["model_datum_name","Old"]]],VERT_CS["Keep"]])");
    EXPECT_TRUE(epsg_dataset::rename_tree(&tree, {{"Old", "New"}}));
    EXPECT_EQ(tree.write(false), R"(COMPD_CS["New",PROJCS["New",GEOGCS["New",DATUM["Old"]],)"
                                 R"(EXTENSION["x",PARAMETER["model_datum_name","New"]]],VERT_CS["Keep"]])");
    EXPECT_FALSE(epsg_dataset::rename_tree(nullptr, {{"Old", "New"}}));
}

TEST(EpsgWktNames, SetEpsgAuthority)
{
    struct row
    {
        const char* text;
        epsg_code code;
        bool result;
        const char* after;
    };
    // The result tells whether the node has an EPSG code afterwards, not whether it was changed:
    // an existing 4326 wins over 1234 and still gives true. Code 0 in the text counts as no code,
    // so a second AUTHORITY is appended, and an ESRI one is kept beside the new one.
    const row cases[] = {
        {R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])", 1234, true, R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])"},
        {R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])", 0, true, R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])"},
        {R"(GEOGCS["g",DATUM["d"]])", 4326, true, R"(GEOGCS["g",DATUM["d"],AUTHORITY["EPSG","4326"]])"},
        {R"(GEOGCS["g"])", 0, false, R"(GEOGCS["g"])"},
        {R"(GEOGCS["g",AUTHORITY["EPSG","0"]])", 4326,
         true, R"(GEOGCS["g",AUTHORITY["EPSG","0"],AUTHORITY["EPSG","4326"]])"},
        {R"(GEOGCS["g",AUTHORITY["ESRI","104000"]])", 4326,
         true, R"(GEOGCS["g",AUTHORITY["ESRI","104000"],AUTHORITY["EPSG","4326"]])"},
    };
    for (const row& c : cases)
    {
        wkt_object node = node_of(c.text);
        EXPECT_EQ(set_epsg_authority(&node, c.code), c.result) << c.text;
        EXPECT_EQ(node.write(false), c.after);
    }
    EXPECT_FALSE(set_epsg_authority(nullptr, 4326));
}

TEST(EpsgWktNames, AuthorityByKeywordReachesRepeatedSystems)
{
    // Three VERT_CS nodes: "v" with a datum, "v" without one inside "inner", and "w" inside
    // "other". The call must reach both called "v", although their contents differ, and leave "w"
    // alone.
    const std::string text = R"(COMPD_CS["c",PROJCS["p",GEOGCS["g"]],VERT_CS["v",VERT_DATUM["d",2005]],)"
                             R"(COMPD_CS["inner",GEOGCS["g"],VERT_CS["v"]],COMPD_CS["other",VERT_CS["w"]]])";
    wkt_object compound = node_of(text);
    EXPECT_TRUE(epsg_dataset::set_epsg_authority_by_keyword(&compound, "VERT_CS", 5703));
    const wkt_object* inner = compound.find_with_name("COMPD_CS", "inner");
    const wkt_object* other = compound.find_with_name("COMPD_CS", "other");
    EXPECT_EQ(authority_of(compound.find("VERT_CS")), "5703");
    EXPECT_EQ(authority_of(inner->find("VERT_CS")), "5703");
    EXPECT_EQ(authority_of(other->find("VERT_CS")), "0");
    EXPECT_EQ(authority_of(&compound), "0");

    wkt_object unchanged = node_of(text);
    // A zero code, a keyword that is not in the tree and a null node all give false, and the
    // comparison below shows that the first two leave the text as it was.
    EXPECT_FALSE(epsg_dataset::set_epsg_authority_by_keyword(&unchanged, "VERT_CS", 0));
    EXPECT_FALSE(epsg_dataset::set_epsg_authority_by_keyword(&unchanged, "GEOCCS", 4978));
    EXPECT_FALSE(epsg_dataset::set_epsg_authority_by_keyword(nullptr, "VERT_CS", 5703));
    EXPECT_EQ(unchanged.write(false), node_of(text).write(false));
}

TEST(EpsgWktNames, AuthoritiesRestoreProjsCodesOfEachSystem)
{
    std::size_t checked = 0;
    std::string wrong;
    for (const auto& [code, text] : proj_texts())
    {
        if (text.empty())
            continue;
        const wkt_object original(text);
        wkt_object tree(text);
        // Authorities go from every node, datums included, but only those of the four system
        // keywords are put back and compared.
        tree.remove_all("AUTHORITY");
        // Starts as zeros, so a system that the text lacks is passed as code 0.
        epsg_code codes[4] = {};
        for (int i = 0; i < 4; ++i)
            if (const wkt_object* node = original.find(crs_keywords[i]))
                codes[i] = epsg_authority_code(*node);
        ASSERT_TRUE(epsg_dataset::set_epsg_authorities(&tree, codes[0], codes[1], codes[2], codes[3]));
        for (const char* keyword : crs_keywords)
            if (authority_of(original.find(keyword)) != authority_of(tree.find(keyword)))
                wrong += std::to_string(code) + " " + keyword + "\n";
        ++checked;
    }
    EXPECT_GT(checked, 500u);
    EXPECT_EQ(wrong, "");

    // A zero code leaves its system without an authority.
    wkt_object tree(R"(COMPD_CS["c",GEOGCS["g"],VERT_CS["v"]])");
    EXPECT_TRUE(epsg_dataset::set_epsg_authorities(&tree, 4326, 0, 0, 5703));
    EXPECT_EQ(tree.write(false),
              R"(COMPD_CS["c",GEOGCS["g",AUTHORITY["EPSG","4326"]],VERT_CS["v",AUTHORITY["EPSG","5703"]]])");
}

TEST(EpsgWktNames, ProjectionFromWkt)
{
    const wkt_object utm(pyproj_wkt1({32631}).at(32631));
    std::string name;
    // The entry put in beforehand must survive: parameters are added to the table, which is not
    // cleared first, unlike the table of dataset_crs_renames.
    parameter_map table{{"kept", 7.0}};
    ASSERT_TRUE(epsg_dataset::projection_from_wkt(&utm, name, table));
    EXPECT_EQ(name, "Transverse_Mercator");
    // The central meridian of UTM zone 31 is 6 * 31 - 183 = 3 degrees.
    const parameter_map expected{{"kept", 7.0},          {"latitude_of_origin", 0.0}, {"central_meridian", 3.0},
                                 {"scale_factor", 0.9996}, {"false_easting", 500000.0}, {"false_northing", 0.0}};
    EXPECT_EQ(table, expected);

    // Only PARAMETER children of the PROJCS node count.
    const wkt_object nested(R"(PROJCS["p",GEOGCS["g",PARAMETER["inside",1]],PROJECTION["Mercator_1SP"],)"
                            R"(PARAMETER["central_meridian",12.5],PARAMETERS["x",3]])");
    table.clear();
    ASSERT_TRUE(epsg_dataset::projection_from_wkt(&nested, name, table));
    EXPECT_EQ(name, "Mercator_1SP");
    EXPECT_EQ(table, (parameter_map{{"central_meridian", 12.5}}));

    // In turn: no PROJCS at all, a PROJCS without a PROJECTION, and a PROJECTION outside any
    // PROJCS. Each gives false and leaves the name as it was.
    for (const char* text : {R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]])", R"(PROJCS["p",PARAMETER["a",1]])",
                             R"(PROJECTION["Mercator_1SP"])"})
    {
        const wkt_object tree(text);
        name = "kept";
        EXPECT_FALSE(epsg_dataset::projection_from_wkt(&tree, name, table)) << text;
        EXPECT_EQ(name, "kept");
    }
    EXPECT_FALSE(epsg_dataset::projection_from_wkt(nullptr, name, table));
}

TEST(EpsgWktNames, EngineeringSystemHasANameButNoText)
{
    DatasetWithRow dataset("5800,'Astra Minas Grid',3800,'engineering',4500,9300,NULL,NULL,NULL,NULL,0");
    epsg_dataset& reader = dataset.reader();
    EXPECT_EQ(reader.crs_name_by_code(5800), "Astra Minas Grid");
    std::string messages;
    // Both settings of the last two numbers are tried; neither gives a text for an engineering
    // system.
    EXPECT_EQ(reader.crs_to_wkt(5800, 1, 0, messages), "");
    EXPECT_EQ(reader.crs_to_wkt(5800, 0, 1, messages), "");

    // An engineering system is renamed when asked for by its keyword, but is
    // none of the systems the dataset renames on its own.
    const std::string text = R"(LOCAL_CS["Astra_Minas",LOCAL_DATUM["Astra Minas",10000],AUTHORITY["EPSG","5800"]])";
    wkt_object tree(text);
    rename_table table;
    // True with an empty table: the result does not say that something was renamed.
    EXPECT_TRUE(reader.dataset_crs_renames(&tree, table));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(tree.write(false), node_of(text).write(false));
    std::string old_name, new_name;
    EXPECT_TRUE(reader.rename_node_to_dataset(&tree, "LOCAL_CS", old_name, new_name));
    EXPECT_EQ(old_name + "|" + new_name, "Astra_Minas|Astra Minas Grid");

    wkt_object bare(R"(LOCAL_CS["Astra Minas Grid",LOCAL_DATUM["Astra Minas",10000]])");
    // The lookup by keyword also takes LOCAL_CS, for which set_epsg_authorities has no code of its
    // own.
    EXPECT_TRUE(epsg_dataset::set_epsg_authority_by_keyword(&bare, "LOCAL_CS", 5800));
    EXPECT_EQ(authority_of(bare.find("LOCAL_CS")), "5800");
}
