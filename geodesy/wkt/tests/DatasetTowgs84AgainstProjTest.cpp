// The TOWGS84 the dataset's texts of projected, geographic 2D and compound
// systems carry is the one PROJ gives the same system (the transformation
// to WGS 84 that is plainly the one for its whole area), or the one a
// listed reason names. A survey set up from a text with another region's
// shift is hundreds of metres off.

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>


#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

// The sanitizer build takes every fourth system; the Release build all.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t sampled = 4;
#else
constexpr std::size_t sampled = 1;
#endif

/// Seven parameters, or none.
using shift = std::optional<std::array<double, 7>>;

// The order of the returned codes matters in a sampled build: the test walks this list by index,
// so a stride of 4 takes entries 0, 4, 8 and so on.
std::vector<epsg_code> projected_geographic_and_compound_systems()
{
    std::vector<epsg_code> codes;
    for (const epsg_rows::system_row& row : epsg_rows::system_rows(
             dataset(), "c.deprecated = 0 AND c.coord_ref_sys_kind IN ('projected', 'geographic 2D', 'compound')"))
        codes.push_back(row.code);
    return codes;
}

// Writes the system's WKT from the dataset, parses that text back into a tree and reads the node
// there, so what is compared is the text a user would receive and not the dataset's rows.
shift library_shift(epsg_code code)
{
    std::string messages;
    const wkt_object tree(dataset().crs_to_wkt(code, 1, 0, messages));
    const wkt_object* towgs84 = tree.find("TOWGS84");
    // A node holding any number of values but seven counts as no shift, just like a missing node.
    if (!towgs84 || towgs84->attribute_count() != 7)
        return std::nullopt;
    std::array<double, 7> values{};
    for (int i = 0; i < 7; ++i)
        values[static_cast<std::size_t>(i)] = towgs84->attribute_as_double(i);
    return values;
}

/// "<code>\t<values>" from the oracle; false where it could not make the system.
bool parse_oracle(const std::string& field, shift& out)
{
    // The caller has already cut off the code and the tab. Three outcomes stay apart here: "error"
    // is a failed oracle, an empty field is a valid answer of no shift, and anything else must
    // yield seven values.
    if (field == "error")
        return false;
    out.reset();
    if (field.empty())
        return true;
    std::array<double, 7> values{};
    std::istringstream is(field);
    std::string piece;
    for (std::size_t i = 0; i < 7; ++i)
    {
        if (!std::getline(is, piece, ','))
            return false;
        values[i] = std::strtod(piece.c_str(), nullptr);
    }
    out = values;
    return true;
}

// Two absent shifts are equal, but an absent one differs from seven zeros: a text that states a
// null shift does not match a PROJ answer of none.
bool same(const shift& a, const shift& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // The tolerance is absolute and the same for all seven values, whatever their unit: 565.2369
    // and 565.2369005 agree, 565.2369 and 565.23691 do not.
    for (std::size_t i = 0; i < 7; ++i)
        if (std::fabs((*a)[i] - (*b)[i]) > 1e-6)
            return false;
    return true;
}

std::string text_of(const shift& s)
{
    if (!s)
        return "none";
    std::string text;
    // The longest piece is a comma, a sign, twelve digits with a point and an exponent such as
    // e-308: 20 characters and the terminator.
    char buffer[32];
    for (const double v : *s)
    {
        std::snprintf(buffer, sizeof buffer, "%s%.12g", text.empty() ? "" : ",", v);
        text += buffer;
    }
    return text;
}

struct listed_shift
{
    epsg_code operation = 0;
    std::string reason;
};

/// Codes whose text keeps another shift than PROJ's: the operation whose
/// shift it carries (0: none) and why.
std::map<epsg_code, listed_shift> listed_apart()
{
    std::map<epsg_code, listed_shift> listed;
    // If the file cannot be opened the loop below never runs and the map stays empty, so every
    // difference from PROJ is then reported as unlisted.
    std::ifstream in(KVE_TEST_DATA_DIR "/towgs84_apart_from_proj.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string code, operation, reason;
        std::getline(fields, code, '\t');
        std::getline(fields, operation, '\t');
        std::getline(fields, reason);
        // A line "1234<tab>0<tab>no single shift" gives code 1234 operation 0. An empty operation
        // field also reads as 0, and a later line for the same code replaces the earlier one.
        listed[std::strtoll(code.c_str(), nullptr, 10)] = {std::strtoll(operation.c_str(), nullptr, 10), reason};
    }
    return listed;
}

/// The listed operation's shift, stated either way round.
bool is_listed_shift(const shift& library, epsg_code operation)
{
    if (operation == 0)
        return !library;
    std::array<double, 7> values{};
    if (!library || !dataset().towgs84_values(operation, values))
        return false;
    // All seven signs turn together, so a listed 100,-50,20,0,0,0,0 also accepts
    // -100,50,-20,0,0,0,0, but not a mixture of the two.
    shift reverse = values;
    for (double& value : *reverse)
        value = -value;
    return same(library, values) || same(library, reverse);
}

} // namespace

TEST(DatasetTowgs84AgainstProj, EveryTextCarriesTheShiftProjGivesTheSystem)
{
    const std::vector<epsg_code> all = projected_geographic_and_compound_systems();
    // Checked before sampling, so the bound holds for both builds and a query that finds too
    // little cannot pass as a test with nothing to compare.
    ASSERT_GT(all.size(), 6000u);
    std::vector<epsg_code> codes;
    for (std::size_t i = 0; i < all.size(); i += sampled)
        codes.push_back(all[i]);
    std::vector<std::string> lines;
    for (const epsg_code code : codes)
        lines.push_back(std::to_string(code));
    const std::vector<std::string> answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/proj_towgs84_of_codes.py", lines);
    // Answers are paired with codes by position below, so a different count must stop the test
    // before the loop indexes both.
    ASSERT_EQ(answers.size(), codes.size()) << "python3 with GDAL's osr and PROJ must be installed";

    const std::map<epsg_code, listed_shift> listed = listed_apart();
    // Each system raises exactly one of these counters, so together they add up to the number of
    // codes.
    int agree = 0, only_library = 0, only_proj = 0, values_differ = 0, oracle_errors = 0, listed_count = 0;
    std::string failures;
    // The whole table (code, library, PROJ) for a look at the differences.
    std::ofstream table;
    if (const char* path = std::getenv("KVE_TOWGS84_TABLE"))
        table.open(path);
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        const epsg_code code = codes[i];
        const std::size_t tab = answers[i].find('\t');
        shift proj;
        // The order of the conditions counts: with no tab found, tab + 1 would wrap to 0 and the
        // whole line would be parsed as values. Comparing the leading number with the code catches
        // answers that are out of step.
        if (tab == std::string::npos || std::strtoll(answers[i].c_str(), nullptr, 10) != code ||
            !parse_oracle(answers[i].substr(tab + 1), proj))
        {
            ++oracle_errors;
            failures += answers[i] + ": the oracle failed\n";
            continue;
        }
        const shift library = library_shift(code);
        if (table.is_open())
            table << code << '\t' << text_of(library) << '\t' << text_of(proj) << '\n';
        // Agreement is tested before the list, so a listed code that matches PROJ counts as
        // agreeing and its entry is not consulted.
        if (same(library, proj))
        {
            ++agree;
            continue;
        }
        if (const auto entry = listed.find(code); entry != listed.end())
        {
            ++listed_count;
            // Being listed does not excuse just any difference: the text must still carry the
            // named operation's shift, or none for operation 0, else the system is reported as a
            // failure.
            if (!is_listed_shift(library, entry->second.operation))
                failures += std::to_string(code) + ": listed with " + std::to_string(entry->second.operation) +
                            " (" + entry->second.reason + "), carries " + text_of(library) + ", PROJ " +
                            text_of(proj) + "\n";
            continue;
        }
        (library && proj ? values_differ : library ? only_library : only_proj) += 1;
        failures += std::to_string(code) + ": library " + text_of(library) + ", PROJ " + text_of(proj) + "\n";
    }
    std::printf("%zu systems: %d as PROJ, %d listed apart; unlisted: %d with a shift PROJ does not give, "
                "%d without PROJ's, %d with other values; %d oracle errors\n",
                codes.size(), agree, listed_count, only_library, only_proj, values_differ, oracle_errors);
    EXPECT_EQ(oracle_errors, 0);
    EXPECT_EQ(failures, "") << failures.substr(0, 6000);
}
