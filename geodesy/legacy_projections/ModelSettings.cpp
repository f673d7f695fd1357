/*
 * Translates between the integer codes of geoid, level and shift model definitions and the text
 * that stands for them. Each vocabulary is a constant table of code, keyword and caption: Parse
 * scans a table by keyword for reading, Keyword and Caption scan it by code for writing, so one
 * row serves both directions. Calculation methods and file formats first pass the keyword through
 * a user setting that decides what "pro" means. The predicates test codes against fixed numbers,
 * not against the tables, so a new row also needs a look at them. The tables are filled during
 * static initialization, so these functions must not be called from static initializers elsewhere.
 */
#include "geodesy/legacy_projections/ModelSettings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "core/CKVERegistry.h"

namespace
{
// The two text pointers refer to string literals, so a row can be copied freely, as
// ParseFileOption does, without any ownership.
struct Entry
{
    int code;
    const char* keyword;
    const char* caption;
};

std::string Lower(std::string s)
{
    // tolower is undefined for negative values, and a plain char may be signed; the cast to
    // unsigned char keeps characters above 127 in range.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Row 3 must stay: it is the fallback when a code is unknown, and the lookup relies on finding it.
const std::vector<Entry> Statuses = {
    {0, "fixed", "Fixed"}, {1, "enabled", "Enabled"}, {2, "disabled", "Disabled"},
    {3, "invalid", "Invalid"}};

const std::vector<Entry> Methods = {
    {0, "manual", "manual geoid height value"},
    {1, "dll", "(internal or external) DLL"},
    {10, "bilinear", "linear interpolation in grid"},
    {11, "spline", "spline interpolation in grid"},
    {12, "potent", "potential coefficient model"},
    {13, "clenqt", "potential coefficient function"},
    {30, "line", "linear interpolation lines"},
    {31, "pro", "terrain engine project support"},
    {32, "tin", "triangulated irregular network"}};

// The code ranges carry meaning for the predicates below: 10 to 19 geographic, 20 to 26 grid, 30
// to 35 lines, 40 to 42 triangle meshes, with 27 and 28 as geographic codes outside their range.
// The keyword "pro" occurs twice, for 31 and 41, so a search by keyword depends on row order or on
// leaving a row out.
const std::vector<Entry> Formats = {
    {0, "manual", "manual geoid height value"},
    {1, "geodll", "(internal or external) DLL based on geographicals"},
    {2, "griddll", "(internal or external) DLL based on grid coordinates"},
    {3, "linedll", "(internal or external) DLL based on grid coordinates"},
    {10, "lldlld", "min lat, max lat, del lat, min lon, max lon, del lon"},
    {11, "lllldd", "min lat, max lat, min lon, max lon, del lat, del lon"},
    {12, "ife", "binary (Institut fuer Erdmessung, Hannover, Germany)"},
    {13, "ngs", "binary (National Geodetic Survey, Silver Spring, MD, USA)"},
    {14, "llh", "ASCII lat lon height per line without min max information"},
    {15, "ausgeoid", "ASCII height lat lon (AUSGeoid format, Geoscience Australia)"},
    {16, "nga", "binary (National Geospatial-Intelligence Agency (GEOINT), USA)"},
    {17, "nrcan", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {18, "ign", "ASCII height precision with min max information (IGN, France)"},
    {19, "dsbb", "binary Surfer grid file (Golden Software, Golden, CO, USA)"},
    {20, "eednnd", "min east, max east, del east, min north, max north, del north"},
    {21, "eenndd", "min east, max east, min north, max north, del east, del north"},
    {22, "enh", "ASCII east north height per line without min max information"},
    {23, "OSTN02", "ASCII east north height (OSTNO2 format, Ordnance Survey UK)"},
    {24, "OSGM02", "ASCII east north height (OSGMO2 format, Ordnance Survey UK)"},
    {25, "xxdyyd", "min x, max x, del x, min y, max y, del y (local grid)"},
    {26, "xxyydd", "min x, max x, min y, max y, del x, del y (local grid)"},
    {27, "nvt2", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {28, "gtx", "manual geoid height value"},
    {30, "line", "survey line coordinates from ASCII east north height"},
    {31, "pro", "survey line coordinates from terrain engine project file"},
    {32, "kve", "survey line coordinates from serialized archive file"},
    {33, "simrad", "survey line coordinates (Kongsberg Simrad, Germany)"},
    {34, "sz", "survey line coordinates (SZ Dateien, Germany)"},
    {35, "csv", "survey line coordinates (BMVIT, Austria, Vereze2000)"},
    {40, "tin", "TIN triangle mesh from ASCII east north height"},
    {41, "pro", "TIN triangle mesh from terrain engine project file"},
    {42, "bfzvom", "TIN triangle mesh from KVE Tovra graphics file"}};

const std::vector<Entry> Units = {
    {0, "degrees", "latitude longitude in degrees"},
    {1, "seconds", "latitude longitude in seconds"},
    {2, "meters", "eastings northings in meters"},
    {3, "units", "eastings northings in units"}};

// The result points into the table and is null for a code without a row.
const Entry* Find(const std::vector<Entry>& table, int code)
{
    for (const Entry& e : table)
        if (e.code == code)
            return &e;
    return nullptr;
}

/// The first entry whose keyword matches, else `fallback`; `extra` holds
/// further keywords of the table's codes.
int Parse(const std::vector<Entry>& table, const std::string& keyword,
          const std::map<std::string, int>& extra, int fallback)
{
    const std::string k = Lower(keyword);
    // The aliases are looked up with the lower-case keyword, so the keys of `extra` must be
    // written in lower case. They win over the table rows.
    if (const auto it = extra.find(k); it != extra.end())
        return it->second;
    // The table side is lowered as well because some keywords, such as "OSTN02", are stored with
    // capitals.
    for (const Entry& e : table)
        if (Lower(e.keyword) == k)
            return e.code;
    return fallback;
}

// An unknown code is written as the fallback row's keyword: status 9 gives "invalid", method 9
// gives "manual". The fallback must have a row in the table, since its pointer is used without a
// test.
std::string Keyword(const std::vector<Entry>& table, int code, int fallback)
{
    const Entry* e = Find(table, code);
    return (e ? e : Find(table, fallback))->keyword;
}

std::string Caption(const std::vector<Entry>& table, int code, int fallback)
{
    const Entry* e = Find(table, code);
    return (e ? e : Find(table, fallback))->caption;
}

/// "pro" stands for the project model extension: only a setting that
/// itself begins with "pro" keeps the terrain engine's meaning.
std::string ReplaceProjectKeyword(std::string keyword)
{
    // With the default setting "bfzvom" the first three letters are "bfz", so "pro" becomes "bfz"
    // and is then read as method 32 or format 42. A setting that begins with "pro" leaves it as
    // "pro", which gives 31 in both tables.
    if (Lower(keyword) == "pro")
        return GetProjectGeoidFileExt().substr(0, 3);
    return keyword;
}

// The result is in lower case and without the dot; a path with no dot gives the empty text.
std::string Extension(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : Lower(path.substr(dot + 1));
}

std::string ReadSetting(const char* name, const char* fallback)
{
    Kve::CKVERegistry registry(2, 1);
    std::string value;
    registry.ReadStringOr(name, value, fallback);
    // A stored but empty value counts as missing, so callers get the default extension instead of
    // an empty one.
    return value.empty() ? fallback : value;
}
} // namespace

int ParseModelStatus(std::string keyword)
{
    // An unknown keyword becomes 3 (invalid) and not 0, so a misspelt status does not turn a model
    // on.
    const int code = Parse(Statuses, keyword, {}, 3);
    return code;
}

int ParseCalcOption(std::string keyword)
{
    // "bfz" and "bfzvom" are not in the table; they are aliases of the triangle network method 32.
    // Unknown keywords give 0, the manual method.
    return Parse(Methods, ReplaceProjectKeyword(keyword), {{"bfz", 32}, {"bfzvom", 32}}, 0);
}

int ParseFileOption(std::string keyword)
{
    // "pro" is the terrain engine's line file (31); 41 is only written.
    std::vector<Entry> readable;
    // Leaving out 41 makes "pro" unambiguous. Row 42 is left out too, but its keyword "bfzvom"
    // still reads as 42 through the aliases, together with the short form "bfz".
    for (const Entry& e : Formats)
        if (e.code != 41 && e.code != 42)
            readable.push_back(e);
    return Parse(readable, ReplaceProjectKeyword(keyword),
                 {{"dll", 1}, {"bfz", 42}, {"bfzvom", 42}}, 0);
}

int ParseFileUnit(std::string keyword) { return Parse(Units, keyword, {}, 0); }

// Anything but "binary", including a misspelling, is read as text.
int ParseFileType(std::string keyword) { return Lower(keyword) == "binary" ? 0x8000 : 0x4000; }

int ParseFileDatum(std::string keyword)
{
    const std::string k = Lower(keyword);
    // The bare "itrf" must be tested before the prefix test below, which would also match it. So
    // "ITRF" gives -2, while a name with a suffix such as "ITRF2014" gives -3.
    if (k == "wgs84" || k == "itrf")
        return -2;
    if (k.rfind("itrf", 0) == 0 || k == "grs80" || k == "nad83" || k == "etrs89")
        return -3;
    return 0;
}

std::string ModelStatusKeyword(int code) { return Keyword(Statuses, code, 3); }
std::string CalcOptionKeyword(int code) { return Keyword(Methods, code, 0); }
std::string FileOptionKeyword(int code) { return Keyword(Formats, code, 0); }
std::string FileUnitKeyword(int code) { return Keyword(Units, code, 0); }
std::string FileTypeKeyword(int code) { return code == 0x8000 ? "binary" : "text"; }

// Several names share one code, so writing normalizes them: "NAD83" is read as -3 and written as
// "GRS80".
std::string FileDatumKeyword(int code)
{
    if (code == -2)
        return "WGS84";
    return code == -3 ? "GRS80" : "";
}

std::string ModelStatusCaption(int code) { return Caption(Statuses, code, 3); }
std::string CalcOptionCaption(int code) { return Caption(Methods, code, 0); }
std::string FileOptionCaption(int code) { return Caption(Formats, code, 0); }
std::string FileUnitCaption(int code) { return Caption(Units, code, 0); }
std::string FileTypeCaption(int code) { return code == 0x8000 ? "Binary Data" : "ASCII Text"; }

std::string FileDatumCaption(int code)
{
    if (code == -2)
        return "WGS84 Datum";
    return code == -3 ? "GRS80 Datum" : "Survey Datum";
}

// The cast turns a negative status into a very large number, so one comparison covers 0 to 2.
// Status 3 has a table row but does not count as known.
bool IsKnownModelStatus(int status) { return static_cast<unsigned>(status) <= 2; }
// Codes outside 0 to 3 are neither active nor inactive, so one test is not the negation of the
// other.
bool IsActiveModelStatus(int status) { return status == 0 || status == 1; }
bool IsInactiveModelStatus(int status) { return status == 2 || status == 3; }
bool IsInvalidModelStatus(int status) { return status == 3; }
bool IsGeoidKind(int kind) { return kind == 0; }
bool IsDllMethod(int method) { return method == 1; }
bool IsLinearMethod(int method) { return method == 0 || method == 10 || method == 30; }
bool IsDllOrSplineMethod(int method) { return method == 1 || method == 11; }
bool IsLineMethod(int method) { return method == 30 || method == 31; }
bool IsTinMethod(int method) { return method == 32; }
bool IsProjectFileMethod(int method) { return method == 31 || method == 32; }

bool IsGeographicFormat(int f)
{
    return f == 0 || f == 1 || (f >= 10 && f <= 19) || f == 27 || f == 28;
}
bool IsGridFormat(int f) { return f == 2 || (f >= 20 && f <= 26); }
bool IsLineFormat(int f) { return f == 3 || (f >= 30 && f <= 35); }
bool IsTinFormat(int f) { return f >= 40 && f <= 42; }
// This range cuts across the other format groups: 1 is also geographic, 2 also grid and 3 also
// line, so the groups are not exclusive.
bool IsDllFormat(int f) { return f >= 1 && f <= 3; }
// An unknown unit code counts as geographic, in line with ParseFileUnit, which falls back to
// degrees.
bool IsGeographicUnits(int units) { return units != 2 && units != 3; }
bool IsGridUnits(int units) { return units == 2 || units == 3; }
// Without `exact` the codes -2 and -3 stand for each other, so this test and the next give the
// same answer; with it each accepts its own code alone. The survey datum 0 fails both.
bool IsWgs84DatumCode(int code, bool exact) { return code == -2 || (!exact && code == -3); }
bool IsGrs80DatumCode(int code, bool exact) { return code == -3 || (!exact && code == -2); }

bool IsProjectModelFile(const std::string& path)
{
    const std::string e = Extension(path);
    return e == "bfzvom" || e == "bfz" || e == "pro";
}

bool IsTerrainProjectFile(const std::string& path) { return Extension(path) == "pro"; }

std::string GetProjectGeoidFileExt() { return ReadSetting("ProjectGeoidFileExt", "bfzvom"); }
std::string GetProjectShiftFileExt() { return ReadSetting("ProjectShiftFileExt", "bfzhom"); }
