/*
 * Looks up shift definitions by id and derives their names, captions and grid files, then tests
 * whether those files can be found. Each lookup loads its own CShiftList, so no state is kept
 * between calls. CheckShiftFiles relies on the count and kind from ShiftDefinitionFiles to tell an
 * unknown definition from missing files.
 */
#include "geodesy/legacy_datum/ShiftFileChecks.h"

#include <cctype>
#include <cstdio>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"

namespace
{
// Both strings are taken by value because they are lowercased in place.
bool ContainsNoCase(std::string text, std::string part)
{
    for (std::string* s : {&text, &part})
        for (char& c : *s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// The format may use up to three %s, filled in order; surplus arguments are ignored. Results
// longer than 2047 characters are cut.
std::string Fill(const std::string& format, const std::string& a, const std::string& b = "",
                 const std::string& c = "")
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format.c_str(), a.c_str(), b.c_str(), c.c_str());
    return buffer;
}

// The caller supplies the list and keeps it alive while it uses the returned entry.
const CShiftInfo* FindDefinition(CShiftList& list, int id)
{
    list.Load();
    return list.Find(id);
}
} // namespace

std::string ShiftDefinitionName(int id)
{
    CShiftList list;
    const CShiftInfo* e = FindDefinition(list, id);
    return e ? e->description : "";
}

std::string ShiftDefinitionFile(int id)
{
    CShiftList list;
    const CShiftInfo* e = FindDefinition(list, id);
    return e ? e->name : "";
}

std::string ShiftCaption(int id, int kind, bool useName)
{
    if (kind == 8900 || useName)
        return ShiftDefinitionName(id);
    return GetShiftKindName(kind);
}

double MeridianLongitude(int code)
{
    return IsMeridianShiftId(code) ? GetMeridianShiftInfo(code).value : 0.0;
}

int ShiftDefinitionFiles(int id, int& kind, std::string& file1, std::string& file2)
{
    // Cleared first, so that names from an earlier call do not survive a result of 0 or -1.
    file1.clear();
    file2.clear();
    CShiftList list;
    const CShiftInfo* e = FindDefinition(list, id);
    if (!e)
    {
        kind = -1;
        return -1;
    }
    kind = e->kind;
    const std::string& f = e->name;
    // These kinds have fixed files or none, whatever the definition's name, so they are settled
    // before the test for an empty name.
    switch (kind)
    {
    case 4: case 5: case 8:
        file1 = "RDNAPTRANSX2C.grd", file2 = "RDNAPTRANSY2C.grd";
        return 2;
    case 6:
        file1 = "OSTN02E.BIN", file2 = "OSTN02N.BIN";
        return 2;
    case 16:
        file1 = "OSTN15E.BIN", file2 = "OSTN15N.BIN";
        return 2;
    case 8900:
        return 0;
    default:
        break;
    }
    // The remaining kinds build their file names from the definition's name; without one the count
    // is 0 and CheckShiftFiles reports nothing missing.
    if (f.empty())
        return 0;
    switch (kind)
    {
    case 2: case 3:
        file1 = f + ".las", file2 = f + ".los";
        return 2;
    case 12:
        // GRID.GSB stays as it is, grid becomes grid.gsb.
        file1 = ContainsNoCase(f, ".gsb") ? f : f + ".gsb";
        return 1;
    case 13: case 15:
        file1 = f + "E.bin", file2 = f + "N.bin";
        return 2;
    default:
        file1 = f;
        return 1;
    }
}

std::uint32_t CheckShiftFiles(int id, bool report)
{
    if (id <= 0)
        return 0;
    int kind;
    std::string file1, file2;
    const int count = ShiftDefinitionFiles(id, kind, file1, file2);
    std::string message;
    std::uint32_t result = 0;
    if (kind == -1)
    {
        if (report)
            message += GetSetupMessage(43024) + "\n";
        result = kShiftUnknown;
    }
    else if (count == 2)
    {
        // The files work as a pair: one missing is enough for the bit, and the message names both.
        if (FindShiftFile(file1).empty() || FindShiftFile(file2).empty())
        {
            if (report)
                message += Fill(GetSetupMessage(43005), GetShiftKindName(kind),
                                ExtractFileName(file1, false), ExtractFileName(file2, false)) +
                           "\n";
            result = kShiftFilesMissing;
        }
    }
    else if (count == 1 && FindShiftFile(file1).empty())
    {
        if (report)
            message += Fill(GetSetupMessage(43004), ExtractFileName(file1, false)) + "\n";
        result = kShiftFilesMissing;
    }
    // Text is gathered only with report set, so a silent check skips this and just returns the
    // bits.
    if (!message.empty())
    {
        message += "\n" + GetSetupMessage(43000);
        if (report)
            Klog::WriteWithFlags(1, Klog::Warning, "%s", message.c_str());
    }
    return result;
}
