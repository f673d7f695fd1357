// The guide to writing a layout (doc/layout-guide.md) lists the item and
// sub-item names, shows what each format code writes, and lists the item
// parameters, the Datum words, the Unit names and the Operator words. The
// lists are made here from the catalogue, the formatters and the reader's
// own words; the guide
// must hold them as made, so it cannot drift from the program. When they
// differ, the guide as it should be is written beside the test program
// (layout-guide.md) to be copied over the one in doc/.

#include "core/AnsiText.h"
#include "core/CKVETime.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutWords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Runs as two tests over text tables built in memory. Helpers walk the item catalogue by id, run
// items and formatters over fixed sample values, and turn the reader's word lists into Markdown.
// WithSection then puts each result between its pair of HTML comment markers in a copy of the
// guide, and a single comparison with the text on disk decides the outcome. Sections are spliced
// one after another into the same copy, so one run reports and regenerates them together. The path
// is joined at compile time from the KVE_SOURCE_DIR literal.
const std::string kGuide = KVE_SOURCE_DIR "/doc/layout-guide.md";

// Binary mode keeps line ends as they are on disk, so the later comparison is byte for byte. A
// file that cannot be opened gives an empty string, which the caller has to check for.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The catalogue, a line per category: a group item with its sub-items, or
// a heading with its single items.
std::string ItemList()
{
    std::string list;
    std::string line;
    bool first = true;
    // Flushes the line under construction and resets `first`. An empty line adds nothing, so
    // calling it before the first heading or after "Unknown" leaves no blank row.
    const auto close = [&] {
        if (!line.empty())
            list += line + "\n";
        line.clear();
        first = true;
    };
    for (int id = 0; id < kItemCatalogueEnd; ++id)
    {
        const std::uint32_t flags = GetItemTypeFlags(id);
        if (flags == 0 && GetItemName(id).empty())
            continue; // an unused id inside a category
        // No type flags but a name marks a category heading: it ends the running line and opens
        // the next. "Unknown" ends the line too but opens none.
        if (flags == 0)
        {
            close();
            if (GetItemName(id) != "Unknown")
                line = "- " + GetItemName(id) + " (heading):";
            continue;
        }
        // A group is an item itself, so its name goes in backticks. The items after it join its
        // line until the next group or heading.
        if (flags & ItemFlag::Group)
        {
            close();
            line = "- `" + GetItemName(id) + "` (group), sub-items:";
            continue;
        }
        // The first item follows the colon after a blank, later ones after a comma: "- `G`
        // (group), sub-items: `A`, `B`".
        line += std::string(first ? " " : ", ") + "`" + GetItemName(id) + "`";
        first = false;
    }
    // No heading follows the last category, so its line has to be flushed here.
    close();
    return list;
}

// One row of the four-column table whose header FormatExamples writes; the order of cells must
// match it. Only the formatted text is converted, the other cells go in as given.
std::string Row(const std::string& item, const std::string& code, const std::string& name, const std::string& text)
{
    // Formats write Windows-1252 (a degree sign); the guide is UTF-8.
    return "| " + item + " | `" + code + "` | " + name + " | `" + Kve::AnsiToUtf8(text) + "` |\n";
}

// What each format code of each kind writes for one value.
std::string FormatExamples()
{
    const CKVETime time = CKVETime::FromDateTime(2026, 12, 17, 10, 0, 5.25);
    std::string table = "| item (value) | Format | name | writes |\n|---|---|---|---|\n";
    for (const auto& [name, value] : {std::pair<const char*, double>{"Position Latitude", 52.5},
                                      {"Position Longitude", -3.25}})
    {
        CRynexItem item(ResolveItemName(name).itemId);
        // Format types count up from 1 without gaps, and the first one with an empty short name
        // ends the loop. A newly added type therefore appears in the table without a change here.
        // The loops below work the same way.
        for (std::int32_t type = 1; !GetGeoFormatTypeName(type, true).empty(); ++type)
        {
            item.property.geoFormat->type = type;
            std::string text;
            item.property.geoFormat->Format(text, value);
            // to_string writes six decimals, so the first five characters show 52.5 as "52.50" and
            // -3.25 as "-3.25".
            table += Row(std::string(name) + " (" + std::to_string(value).substr(0, 5) + ")",
                         GetGeoFormatTypeName(type, true), GetGeoFormatTypeName(type, false), text);
        }
    }
    CRynexItem depth(ResolveItemName("SBE Depth").itemId);
    for (std::int32_t type = 1; !GetNrFormatTypeName(type, true).empty(); ++type)
    {
        // Works on a copy of the item's number format, so each type starts from the settings the
        // item was created with.
        CRynexNrFormat format = *depth.property.nrFormat;
        format.type = type;
        table += Row("SBE Depth (1234.5678)", GetNrFormatTypeName(type, true), GetNrFormatTypeName(type, false),
                     format.Format(1234.5678));
    }
    CRynexItem clock(ResolveItemName("Time").itemId);
    for (std::int32_t type = 1; !GetTimeFormatTypeName(type, true).empty(); ++type)
    {
        // The local settings' forms depend on the machine's locale.
        if (GetTimeFormatTypeName(type, true) == "LT" || GetTimeFormatTypeName(type, true) == "LD")
            continue;
        clock.property.timeFormat->type = type;
        std::string text;
        clock.property.timeFormat->Format(text, time);
        table += Row("Time (2026-12-17 10:00:05.25)", GetTimeFormatTypeName(type, true),
                     GetTimeFormatTypeName(type, false), text);
    }
    CRynexItem label(ResolveItemName("Position Name").itemId);
    for (std::int32_t type = 1; !GetTextFormatTypeName(type, true).empty(); ++type)
    {
        if (GetTextFormatTypeName(type, true) == "Binary" || GetTextFormatTypeName(type, true) == "Linefeed")
            continue; // they take character codes, not a name
        label.property.textFormat->type = type;
        std::string text;
        label.property.textFormat->Format(text, "GPS 1");
        table += Row("Position Name (GPS 1)", GetTextFormatTypeName(type, true), GetTextFormatTypeName(type, false),
                     text);
    }
    return table;
}

// TZ for the length of a row, the old zone back afterwards.
struct ZoneFor
{
    explicit ZoneFor(const char* zone)
    {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // not outlive the change.
        if (const char* now = std::getenv("TZ"))
            old = now;
        setenv("TZ", zone, 1);
        // Makes the C library read the changed TZ now; the destructor repeats it after putting the
        // old value back.
        tzset();
    }
    ~ZoneFor()
    {
        // An empty `old` stands for no TZ beforehand, so the variable is removed instead of being
        // set to empty text.
        old.empty() ? unsetenv("TZ") : setenv("TZ", old.c_str(), 1);
        tzset();
    }
    std::string old;
};

// What the time reference attributes make of a time, through the time
// setter as the programs call it.
std::string TimeReferenceExamples()
{
    struct Example
    {
        // Only printed. The settings applied come from the fields below, so this text and those
        // fields must be changed together; the same holds for `shown` and `time`. A nullptr or an
        // accuracy of -1 leaves that attribute unset.
        const char* attributes;
        const char* shown; // the time as the table names it (UTC)
        CKVETime time;
        const char* format;
        const char* mask;
        const char* zone;
        const char* offset;
        int accuracy;
        const char* tz;
    };
    const CKVETime winter = CKVETime::FromDateTime(2026, 12, 17, 10, 0, 5.25);
    // A second date for the Local rows: 10:00 UTC is 11:00 in Berlin in December but 12:00 in
    // July.
    const CKVETime summer = CKVETime::FromDateTime(2026, 7, 1, 10, 0, 5.25);
    // Several rows sit on edges. Accuracy 0 is tried at 5.25 s and at 5.5 s, the half second.
    // 86400.25 s into the day is 23:59:60.25, inside a leap second. The "#W #G" rows lie on both
    // sides of midnight from Saturday to Sunday, and with the 18 s of Zone 14 the last one,
    // 23:59:42.25, becomes 00:00:00.25 on the Sunday.
    const Example examples[] = {
        {"(none)", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, nullptr, nullptr, -1, nullptr},
        {"`Zone=\"2\"`", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, "2", nullptr, -1, nullptr},
        {"`Zone=\"-13\"`", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, "-13", nullptr, -1, nullptr},
        {"`Zone=\"14\"` (GPS, the survey's count of 18 s)", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, "14",
         nullptr, -1, nullptr},
        {"`Zone=\"UD\" TimeOffset=\"-3600.5\"`", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, "UD", "-3600.5",
         -1, nullptr},
        {"`Zone=\"Local\"` (TZ=Europe/Berlin)", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, "Local", nullptr,
         -1, "Europe/Berlin"},
        {"`Zone=\"Local\"` (TZ=Europe/Berlin)", "2026-07-01 10:00:05.25", summer, "OGP", nullptr, "Local", nullptr,
         -1, "Europe/Berlin"},
        {"`Accuracy=\"0\"`", "2026-12-17 10:00:05.25", winter, "OGP", nullptr, nullptr, nullptr, 0, nullptr},
        {"`Accuracy=\"0\"`", "2026-12-17 10:00:05.5", winter + 0.25, "OGP", nullptr, nullptr, nullptr, 0, nullptr},
        {"(none)", "2016-12-31 23:59:60.25", CKVETime::FromTimeRecord(TimeRecord{57753, 0, 86400.25}), "3", nullptr,
         nullptr, nullptr, -1, nullptr},
        {"(none)", "2026-12-26 23:59:59.25", CKVETime::FromDateTime(2026, 12, 26, 23, 59, 59.25), "UD", "#W #G",
         nullptr, nullptr, -1, nullptr},
        {"(none)", "2026-12-27 00:00:00.25", CKVETime::FromDateTime(2026, 12, 27, 0, 0, 0.25), "UD", "#W #G",
         nullptr, nullptr, -1, nullptr},
        {"`Zone=\"14\"`", "2026-12-26 23:59:42.25", CKVETime::FromDateTime(2026, 12, 26, 23, 59, 42.25), "UD",
         "#W #G", "14", nullptr, -1, nullptr},
    };
    std::string table = "| time (UTC) | attributes | Format | writes |\n|---|---|---|---|\n";
    for (const Example& e : examples)
    {
        // A fresh item per row, so no zone, offset, mask or accuracy carries over from the row
        // before.
        CRynexItem item(ResolveItemName("Time").itemId);
        CRynexTimeFormat& format = *item.property.timeFormat;
        format.SetTypeByShortName(e.format);
        if (e.mask)
            format.SetMask(e.mask);
        if (e.zone)
            item.property.SetZoneText(e.zone);
        if (e.offset)
            item.property.SetTimeOffsetText(e.offset);
        if (e.accuracy >= 0)
            item.property.SetTimeAccuracy(e.accuracy);
        // Declared outside the `if` so that the changed TZ lasts through both SetValueTime and
        // GetValueText, then ends with this pass of the loop.
        std::optional<ZoneFor> zone;
        if (e.tz)
            zone.emplace(e.tz);
        item.SetValueTime(e.time);
        table += std::string("| ") + e.shown + " | " + e.attributes + " | `" + e.format +
                 (e.mask ? std::string("` `") + e.mask : std::string()) + "` | `" + item.GetValueText() + "` |\n";
    }
    return table;
}

std::string CodeList(const std::vector<std::string>& words)
{
    std::string list;
    for (const std::string& word : words)
        list += (list.empty() ? "" : ", ") + ("`" + Kve::AnsiToUtf8(word) + "`");
    // The closing line break keeps the section's end marker on a line of its own.
    return list + "\n";
}

// Every item that offers parameter values, with its values.
std::string ParameterList()
{
    std::string list = "| item | `Parameter` |\n|---|---|\n";
    for (int id = 0; id < kItemCatalogueEnd; ++id)
    {
        // Both lists are new for each id and run in parallel: names[i] describes values[i]. An
        // item for which no values are filled in gets no row.
        std::vector<std::string> names;
        std::vector<int> values;
        GetItemParameterChoices(id, names, values);
        if (values.empty() || GetItemTypeFlags(id) == 0)
            continue;
        std::string choices;
        for (std::size_t i = 0; i < values.size(); ++i)
            choices += (i ? ", " : "") + ("`" + std::to_string(values[i]) + "` " + names[i]);
        list += "| `" + GetItemName(id) + "` | " + choices + " |\n";
    }
    return list;
}

std::string OperatorList()
{
    std::vector<std::string> words, shortNames;
    std::vector<int> values;
    GetOperatorChoices(true, words, values);
    // Rows pair the two lists by index, so both calls must give the operators in the same order
    // and number. `values` is only there to satisfy the call.
    GetOperatorChoices(false, shortNames, values);
    std::string table = "| `Operator` | shown as |\n|---|---|\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        table += "| `" + words[i] + "` | " + shortNames[i] + " |\n";
    return table;
}

// Puts `made` between the guide's markers of `section`.
std::string WithSection(std::string guide, const std::string& section, const std::string& made)
{
    // Must match the guide to the letter, including this file's path and a plain line feed at the
    // end.
    const std::string begin = "<!-- " + section + ": made by layout/tests/LayoutGuideTest.cpp -->\n";
    const std::string end = "<!-- end of " + section + " -->";
    const std::size_t from = guide.find(begin);
    const std::size_t to = guide.find(end);
    // With a marker missing or the two in the wrong order the text comes back unchanged, without
    // any report.
    if (from == std::string::npos || to == std::string::npos || to < from)
        return guide;
    // Replaces only what lies between the markers, so they survive for the next run. With `from`
    // 100, a begin marker of 80 characters and `to` at 400, the 220 characters from 180 on are
    // exchanged.
    return guide.replace(from + begin.size(), to - from - begin.size(), made);
}

TEST(LayoutGuide, HoldsTheCatalogueAndTheFormatsAsTheyAre)
{
    const std::string guide = ReadText(kGuide);
    ASSERT_FALSE(guide.empty()) << kGuide;
    std::string made = guide;
    const std::pair<const char*, std::string> sections[] = {
        {"item list", ItemList()},           {"format examples", FormatExamples()},
        {"parameters", ParameterList()},     {"datum words", CodeList(DatumWords())},
        {"unit names", CodeList(UnitNames())}, {"operators", OperatorList()},
        {"time references", TimeReferenceExamples()}};
    for (const auto& [section, list] : sections)
    {
        // WithSection is silent about a missing opening marker, and the unchanged guide would then
        // compare equal, so its absence has to fail here.
        ASSERT_NE(guide.find(std::string("<!-- ") + section + ": made by"), std::string::npos) << section;
        made = WithSection(made, section, list);
    }
    if (made != guide)
    {
        const std::filesystem::path fresh = std::filesystem::current_path() / "layout-guide.md";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the failure names it. Binary mode keeps the line ends of the guide.
        std::ofstream(fresh, std::ios::binary) << made;
        ADD_FAILURE() << kGuide << " differs from the catalogue or the formats; the guide as it should be is "
                      << fresh << ": copy it over";
    }
}

// The list holds every name a layout file may use, once.
TEST(LayoutGuide, TheItemListNamesEveryCatalogueItem)
{
    const std::string list = ItemList();
    for (int id = 0; id < kItemCatalogueEnd; ++id)
        if (GetItemTypeFlags(id) != 0) {
            // The backticks on both sides keep a name from being found merely as part of a longer
            // one. EXPECT lets the loop go on, so one run reports every missing id.
            EXPECT_NE(list.find("`" + GetItemName(id) + "`"), std::string::npos) << id;
        }
}

} // namespace
