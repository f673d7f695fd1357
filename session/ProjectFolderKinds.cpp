/*
 * Answers questions about a project folder kind from one constant table, found by its bit. Three
 * rows have no fixed file pattern or extension; theirs are put together on request from the
 * extensions of the CAD file kinds. A kind that matches no row gets a fallback text instead of an
 * error. FileFilter joins the caption and pattern lookups into one file-dialog string.
 */
#include "session/ProjectFolderKinds.h"

#include "cad/BfzFileKind.h"

#include <array>
#include <cstdio>

namespace ProjectFolderKind
{
namespace
{
struct Kind
{
    std::uint32_t bit;
    const char* subFolder;
    const char* caption;
    // Null here goes together with a null extension in the table, and both are then built by kind.
    const char* pattern; // nullptr: built from the Bfz extensions
    // An empty text means the kind has no default extension, while nullptr means it has to be
    // built.
    const char* extension;
    // Adds a second filter entry for all files; rows whose own pattern is already "*.*" leave it
    // false.
    bool allFiles;
};

// One row per bit from 0x1 to 0x40000000. Bits are unique but sub-folders are not: 0x2 and 0x8000
// share one, so a folder does not identify its kind. Keep the array size equal to the number of
// rows: a missing row would become a zero entry that Find returns for kind 0, with null texts.
constexpr std::array<Kind, 31> kKinds{{
    {0x1, "\\Database", "KVE Databases", "*.db", "db", false},
    {0x2, "\\DxfToZvk", "ZVK Files", "*.zvk", "zvk", true},
    {0x4, "\\GridData", "Sounding Grid Files", "*.grd", "grd", false},
    {0x8, "\\LineData", "Line Data Files", nullptr, nullptr, false},
    {0x10, "\\Tide", "Tide Files", "*.zdk; *.zdr", "zdk", false},
    {0x20, "\\Mapping", "Project Files", "*.pro", "pro", false},
    {0x40, "\\Support", "Support Files", "*.lsf; *.shp; *.par; *.asc; *.zdgraf", "", true},
    {0x80, "\\Graphics", "All Graphic Files", "*.*", "", false},
    {0x100, "\\DtmData", "DTM Files", "*.ywd; *.pts; *.txt", "", true},
    {0x200, "\\Export", "Export Files", "*.txt", "txt", true},
    {0x400, "\\Import", "All Import Files", "*.*", "", false},
    {0x800, "\\LogFiles", "Log Files", "*.log", "log", true},
    {0x1000, "\\Results", "Results Files", "*.res", "res", false},
    {0x2000, "\\TEMP", "All Files", "*.*", "", false},
    {0x4000, "\\Database", "KVE Databases", "*.db", "db", false},
    {0x8000, "\\DxfToZvk", "DXF Files", "*.dxf", "dxf", true},
    {0x10000, "\\Export\\PRO", "Export Pro Files", "*.pro", "pro", true},
    {0x20000, "\\Export\\Donar", "Export Donar Files", "*.dia", "dia", true},
    {0x40000, "\\Export\\VBK", "Export XML Files", "*.xml", "xml", true},
    {0x80000, "\\Geoid", "Geoid Files", nullptr, nullptr, false},
    {0x100000, "\\Settings", "Settings", "*.xml", "xml", true},
    {0x200000, "\\Settings\\Display", "Display Settings", "*.xml", "xml", true},
    {0x400000, "\\Settings\\LogFile", "Generic Layout Files", "*.xml", "xml", false},
    {0x800000, "\\Settings\\Export", "Generic Layout Files", "*.xml", "xml", false},
    {0x1000000, "\\Annotations", "Annotation Files", nullptr, nullptr, false},
    {0x2000000, "\\Recordings", "Recordings", "*.*", "", false},
    {0x4000000, "\\Settings\\VesselTypes", "Vessel Types", "*.*", "", false},
    {0x8000000, "\\Tide\\TideDefinition", "Tide Definition Files", "*.zdk", "zdk", false},
    {0x10000000, "\\Tide\\TideData", "Tide Data Files", "*.zdr", "zdr", false},
    {0x20000000, "\\Annotations\\Icons", "Icon Files", "*.png", "png", false},
    {0x40000000, "\\VBC", "ENC Overlay Files", "*.vbc; *.000", "vbc", false},
}};

// Compares the whole value, not single bits, so a combination such as 0x3 finds nothing.
const Kind* Find(std::uint32_t kind)
{
    for (const auto& k : kKinds)
        if (k.bit == kind)
            return &k;
    return nullptr;
}

// CAD file kinds of the Bfz extensions the three built patterns use.
enum BfzKind : std::int32_t
{
    Line = 1,
    Background = 2,
    Design = 4,
    Annotation = 8,
    VerticalOffset = 16,
    Area = 64,
    Contour = 128
};

std::string Ext(BfzKind kind) { return GetBfzFileKindExtension(kind); }

// Reached only for rows with a null pattern. The default branch serves the annotation row, so
// another row with a null pattern needs its own case here and in BuiltExtension.
std::string BuiltPattern(std::uint32_t kind)
{
    switch (kind)
    {
    case 0x8:
        return "*." + Ext(Line) + "; *." + Ext(Area) + "; *." + Ext(Background) + "; *." + Ext(Contour) +
               "; *." + Ext(Design) + "; *.pro";
    case 0x80000: return "*." + Ext(VerticalOffset) + "; *.bin";
    default: return "*." + Ext(Annotation);
    }
}

std::string BuiltExtension(std::uint32_t kind)
{
    switch (kind)
    {
    // The same extension that opens the built pattern for this kind.
    case 0x8: return Ext(Line);
    case 0x80000: return Ext(VerticalOffset);
    default: return Ext(Annotation);
    }
}

std::string Pattern(std::uint32_t kind)
{
    const Kind* k = Find(kind);
    // With the fallback caption this gives an unlisted kind the filter "Project Settings
    // (*.zgx)|*.zgx|".
    if (!k)
        return "*.zgx";
    return k->pattern ? k->pattern : BuiltPattern(kind);
}
} // namespace

std::string SubFolderName(std::uint32_t kind)
{
    const Kind* k = Find(kind);
    return k ? k->subFolder : "";
}

std::string FileTypeCaption(std::uint32_t kind)
{
    const Kind* k = Find(kind);
    return k ? k->caption : "Project Settings";
}

std::string DefaultExtension(std::uint32_t kind)
{
    const Kind* k = Find(kind);
    if (!k)
        return "";
    return k->extension ? k->extension : BuiltExtension(kind);
}

std::string FileFilter(std::uint32_t kind)
{
    const std::string pattern = Pattern(kind);
    std::string filter = FileTypeCaption(kind) + " (" + pattern + ")|" + pattern + "|";
    const Kind* k = Find(kind);
    // Each entry already ends in "|", so another can simply be appended: 0x200 gives "Export Files
    // (*.txt)|*.txt|All Files (*.*)|*.*|".
    if (k && k->allFiles)
        filter += "All Files (*.*)|*.*|";
    return filter;
}
} // namespace ProjectFolderKind
