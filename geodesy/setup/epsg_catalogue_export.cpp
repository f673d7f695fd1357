// Whole-dataset operations: the CRS catalogue file written from the dataset,
// the dataset's version, and the rebuild from SQL scripts.

#include "geodesy/setup/epsg_dataset.h"

#include "core/Klog.h"
#include "core/ReplaceFile.h"

#include <boost/algorithm/string/trim.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace Kve::geo2
{

namespace
{

constexpr int file_error = 1000;

// The title becomes a heading in the file. The kind is used twice, as the filter of the query and
// as the key by which catalogue_entry picks the keyword, so it must match both spellings exactly.
struct catalogue_section
{
    const char* title;
    const char* kind;
};

// The order matters because names are made unique across sections: the 2D systems come first and
// keep their plain names, and a 3D system called "WGS 84" then becomes "WGS 84_3D".
const catalogue_section catalogue_sections[] = {
    {"Geographic Coordinate Systems", "geographic 2D"},
    {"Projected Coordinate Systems", "projected"},
    {"Compound Coordinate Systems", "compound"},
    {"Vertical Coordinate Systems", "vertical"},
    {"Geographic 3D Coordinate Systems", "geographic 3D"},
};

} // namespace

/// The first piece of the area name before "-" or "("; "USA - <State>"
/// keeps the state when it begins with a capital letter.
std::string catalogue_group_name(const std::string& area_name)
{
    // "Germany - onshore" splits into "Germany" and "onshore" and gives "Germany". An empty area
    // name still yields one empty piece, so pieces[0] exists.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = area_name.find_first_of("-(", start);
        pieces.push_back(boost::algorithm::trim_copy(area_name.substr(start, end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The capital letter tells a state from a description: "USA - Texas - north" gives "USA -
    // Texas", but "USA - onshore" gives "USA".
    if (pieces[0] == "USA" && pieces.size() > 1 && !pieces[1].empty() && pieces[1][0] >= 'A' &&
        pieces[1][0] <= 'Z')
        return "USA - " + pieces[1];
    return pieces[0];
}

bool epsg_dataset::export_crs_catalogue(const std::string& path)
{
    if (!m_db)
        return false;
    std::string text = "<Plimo Coordinate System File Version - Version 2.0>\n";
    // Shared by all sections, so a name repeated in a later section also gets a suffix.
    std::multiset<std::string> used;
    for (const auto& section : catalogue_sections)
    {
        // The map sorts the groups by their short name; within a group the entries keep the order
        // of the rows.
        std::map<std::string, std::vector<std::string>> groups;
        text += std::string("<dir=\"") + section.title + "\">\n";
        // One pass per kind, in the order of areas by name and of rows within an
        // area, which is the order the entries' name suffixes depend on.
        run(std::string("SELECT C.*,A.area_name FROM epsg_coordinatereferencesystem C JOIN "
                        "epsg_area A ON C.area_of_use_code=A.area_code WHERE "
                        "C.coord_ref_sys_kind='") +
                section.kind +
                "' AND C.coord_ref_sys_code<32767 AND C.deprecated=0 ORDER BY A.area_name,"
                "A.area_code,C.coord_ref_sys_code;",
            [&](sqlite3_stmt* s) {
                // The query selects the area name after C.*, so it is the last column however many
                // columns the CRS table has.
                const int area_name_column = sqlite3_column_count(s) - 1;
                catalogue_entry(groups[catalogue_group_name(column_text(s, area_name_column))],
                                s, section.kind, used);
            });
        for (const auto& [group, entries] : groups)
        {
            // Looking up a group creates it even when catalogue_entry skips the row, so a group
            // can be empty.
            if (entries.empty())
                continue;
            text += "\t<dir=\"" + group + "\">\n";
            for (const std::string& entry : entries)
                text += "\t\t" + entry + "\n";
            text += "\t</dir>\n";
        }
        text += "</dir>\n";
    }
    std::string error;
    // The file is touched only once the whole text is complete.
    if (!ReplaceFileContents(path, text, error))
    {
        report_error(file_error, nullptr, "");
        Klog::Write(Klog::Error, "CRS catalogue %s not written: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

double epsg_dataset::dataset_version(std::string& description)
{
    if (!m_db)
        return 0.0;
    double version = 0.0;
    run("SELECT version_date,version_number FROM epsg_versionhistory WHERE "
        "version_history_code=(SELECT MAX(version_history_code) FROM epsg_versionhistory);",
        [&](sqlite3_stmt* s) {
            // The number is kept as text for the description, since the double loses digits:
            // "9.10" becomes 9.1, and "9.8.6" stops at 9.8. Without a row the version stays 0.0
            // and the description unchanged.
            const std::string number = column_text(s, 1);
            version = std::strtod(number.c_str(), nullptr);
            description = "EPSG Geodetic Database v" + number +
                          ", Release Date: " + column_text(s, 0);
        });
    return version;
}

bool epsg_dataset::rebuild(const std::string& first_script, const std::string& second_script)
{
    return build_from_scripts(first_script, second_script);
}

} // namespace Kve::geo2
