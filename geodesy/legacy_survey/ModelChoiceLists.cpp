/*
 * Fills set-up lists with models from CGeoidList or with files from a folder, and looks up model
 * captions. The model fillers share one loop that differs by list kind and an optional file option
 * filter. A null list gives false; an empty result gets a placeholder entry, so callers must look
 * for item data -1 to recognise that nothing was found.
 */
#include "geodesy/legacy_survey/ModelChoiceLists.h"

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_geoid/CGeoidList.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "surveydb/SetupViews.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{
std::string EmptyEntry(bool longNames)
{
    if (!longNames)
        return "Not Available";
    const std::string text = GetSetupMessage(43011);
    return text.empty() ? "No height datum model available" : text;
}

bool Finish(ISetupCombo* combo, const std::string& emptyText)
{
    if (combo->GetCount() == 0)
        combo->AddString(emptyText, -1);
    // The placeholder counts as an entry, so true does not mean that a model or file exists.
    return combo->GetCount() > 0;
}

bool FillFromList(ISetupCombo* combo, int kind, int firstId, int keptId, bool usableOnly,
                  bool longNames, int fileOption = -1)
{
    if (!combo)
        return false;
    combo->ResetContent();
    CGeoidList list(kind, firstId, keptId, usableOnly);
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
    {
        const CGeoidInfo record(id);
        // A negative fileOption switches the filter off. If the filter skips every model, the
        // placeholder appears just as for an empty list.
        if (fileOption >= 0 && record.FileOption != fileOption)
            continue;
        combo->AddString(longNames ? record.DatumName : record.ShortName, id);
    }
    return Finish(combo, EmptyEntry(longNames));
}

std::string Lower(std::string s)
{
    // The cast is needed because tolower is undefined for negative char values, which accented
    // letters can have.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

bool FillModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly, bool longNames)
{
    return FillFromList(combo, 2, firstId, keptId, usableOnly, longNames);
}

bool FillGeoidModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly,
                         bool longNames)
{
    return FillFromList(combo, 0, firstId, keptId, usableOnly, longNames);
}

bool FillLevelModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly,
                         bool longNames)
{
    return FillFromList(combo, 1, firstId, keptId, usableOnly, longNames);
}

bool FillHeightModelCombo(ISetupCombo* combo, int first, int kept, bool usableOnly, bool longNames)
{
    // Negative ids are not split into geoid and level parts but go to the geoid list as they are.
    if (first < 0 || kept < 0)
        return FillGeoidModelCombo(combo, first, kept, usableOnly, longNames);
    const bool r = FillGeoidModelCombo(combo, GetGeoidModelId(first), GetGeoidModelId(kept),
                                       usableOnly, longNames);
    // 1000 is the entry for no level model, so level models are listed once either id has a level
    // part above it. Level parts 1000 and 1000 keep the geoid list; 1000 and 1003 switch to the
    // level list.
    if (GetLevelModelId(first) <= 1000 && GetLevelModelId(kept) <= 1000)
        return r;
    // The level list replaces the geoid entries: the filler empties first.
    return FillLevelModelCombo(combo, GetLevelModelId(first), GetLevelModelId(kept), usableOnly,
                               longNames) ||
           r;
}

bool FillModelComboByFileOption(ISetupCombo* combo, int fileOption, int keptId, bool usableOnly,
                                bool longNames)
{
    return FillFromList(combo, 2, 1, keptId, usableOnly, longNames, fileOption);
}

bool FillNoGeoidModelCombo(ISetupCombo* combo, bool longNames)
{
    if (!combo)
        return false;
    combo->ResetContent();
    combo->AddString(GetModelCaption(0, longNames), 0);
    return true;
}

bool FillNoLevelModelCombo(ISetupCombo* combo, bool longNames)
{
    if (!combo)
        return false;
    combo->ResetContent();
    combo->AddString(GetModelCaption(1000, longNames), 1000);
    return true;
}

bool FillFileCombo(ISetupCombo* combo, const std::string& folder,
                   const std::vector<std::string>& extensions, bool fullPath)
{
    if (!combo)
        return false;
    combo->ResetContent();
    namespace fs = std::filesystem;
    const fs::path base = folder.empty() ? fs::current_path() : fs::path(folder);
    std::intptr_t count = 0;
    for (const std::string& extension : extensions)
    {
        std::vector<fs::path> found;
        std::error_code ec;
        // An unreadable folder sets ec and ends the loop without an exception, which leads to the
        // placeholder. An error from is_regular_file only skips that file, since increment resets
        // ec before the next test.
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        {
            if (!it->is_regular_file(ec))
                continue;
            const std::string ext = it->path().extension().string();
            if (ext.size() > 1 && Lower(ext.substr(1)) == Lower(extension))
                found.push_back(it->path());
        }
        // Directory order is unspecified, so sorting keeps the numbers repeatable. They run on
        // across extensions: a.bin and b.bin get 1 and 2, then c.grd gets 3. An extension given
        // twice lists its files twice.
        std::sort(found.begin(), found.end());
        for (const fs::path& p : found)
            combo->AddString(fullPath ? p.string() : p.filename().string(), ++count);
    }
    std::string empty = fullPath ? GetSetupMessage(43010) : "No Files Found";
    if (empty.empty())
        empty = "No height model files available";
    return Finish(combo, empty);
}

std::string GetModelCaption(int id, bool longNames)
{
    const CGeoidInfo record(id);
    return longNames ? record.DatumName : record.ShortName;
}

std::string GetModelNameWithFile(int id, bool longNames, const std::string& file)
{
    std::string name = GetModelCaption(id, longNames);
    if (file.empty())
        return name;
    // The separator is kept by the + 3, so "Model - old" becomes "Model - " plus the file name.
    // Without a separator, or with one at the very start, only the file name remains.
    const auto p = name.find(" - ");
    name = p == std::string::npos || p == 0 ? std::string() : name.substr(0, p + 3);
    return name + ExtractFileName(file, false);
}
