// "GEOIDMODELS.xml", the model list file: a root GEOIDMODELS with the
// GeoidModel elements, then the LevelModel elements; user models go before
// the comments "<!-- GEOID_LINES = 900" and "<!-- LEVEL_LINES = 1900".
// Text is single-byte, CR LF on disk; values written are XML-escaped.

#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/ModelListFile.h"

#include "core/CMarkup.h"
#include "core/Klog.h"
#include "core/ProductFolders.h"
#include "core/ReplaceFile.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/ModelSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
constexpr const char* kFileName = "GEOIDMODELS.xml";
// Only the opening of each marker comment is searched for, so the rest of that comment may vary,
// but spacing and digits up to here must match exactly.
constexpr const char* kGeoidMarker = "<!-- GEOID_LINES = 900";
constexpr const char* kLevelMarker = "<!-- LEVEL_LINES = 1900";

// User ids cover 100 to 199 for geoid models and the same range shifted by 1000 for level models.
// Both writers below refuse an id outside the two ranges, so 99 and 200 are never written.
bool IsUserGeoidListId(std::int32_t id) { return id >= 100 && id <= 199; }
bool IsUserLevelListId(std::int32_t id) { return id >= 1100 && id <= 1199; }

// The value is escaped before it is formatted. It goes in as an argument, so a percent sign inside
// a name stays plain text.
std::string Format(const char* format, const std::string& value)
{
    return Kve::FormatText(format, Kve::XmlText(value));
}
} // namespace

namespace Kve
{
std::string XmlText(const std::string& value) { return CMarkup::EscapeText(value, true); }

// Formats twice: the first call only measures, the second fills the string. The format must take
// exactly one string. A formatting error, reported as a negative length, gives an empty result.
std::string FormatText(const char* format, const std::string& value)
{
    const int n = std::snprintf(nullptr, 0, format, value.c_str());
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    // The extra one is for the terminating zero, which lands on the string's own terminator.
    std::snprintf(out.data(), out.size() + 1, format, value.c_str());
    return out;
}

// Carriage returns are dropped in both modes, and joinLines drops the line feeds too: "a", CR, LF,
// "b" becomes "ab" when joining, otherwise "a", LF, "b". An empty file succeeds with empty text; a
// file that cannot be opened leaves the text as it was.
bool ReadModelListText(const std::string& path, std::string& text, bool joinLines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    const std::string raw = all.str();
    text.clear();
    text.reserve(raw.size());
    for (char c : raw)
        if (c != '\r' && !(joinLines && c == '\n'))
            text += c;
    return true;
}

// On success the document stands inside the root element, so the caller's next FindElem goes
// through the model elements. Text that does not parse is logged with the parser's message, while
// a file that cannot be read or has another root fails silently.
bool OpenModelList(CMarkup& doc, bool readDate)
{
    std::string text;
    const std::string path = ModelListFilePath();
    if (!ReadModelListText(path, text, true))
        return false;
    if (!doc.SetDoc(text) || !doc.IsWellFormed())
    {
        Klog::Write(Klog::Warning, "%s", ("Unable to read the geoid model list " + path + ": " +
                                          doc.GetError()).c_str());
        return false;
    }
    if (!doc.FindElem("GEOIDMODELS"))
        return false;
    (void)doc.GetAttrib("version");
    if (readDate)
        (void)doc.GetAttrib("date");
    return doc.IntoElem();
}
} // namespace Kve

std::string ModelListFilePath() { return FindGeoidFile(kFileName, ""); }

// Saving goes to this path, built from the product folder, whereas reading takes whatever path
// ModelListFilePath finds. The two need not be the same file.
std::string UserModelListFilePath()
{
    std::string folder;
    Kve::GetProductFolder(25, folder, true, false);
    return folder + "/" + GetDefaultGeoidFolderName() + "/" + kFileName;
}

// Id must be set beforehand, as it selects both the element name and the entry. The first entry
// that fits wins. With no match the record keeps all its values and the result is false.
bool CGeoidInfo::LoadFromModelListFile()
{
    CMarkup doc;
    if (!Kve::OpenModelList(doc, true))
        return false;
    // Id 105 searches the GeoidModel elements and 1105 the LevelModel elements. From 1999 upwards
    // there is no element name and the loop does not run.
    const char* element = Id < 999 ? "GeoidModel" : Id < 1999 ? "LevelModel" : nullptr;
    bool found = false;
    while (element && !found && doc.FindElem(element))
    {
        const std::int32_t id = std::atoi(doc.GetAttrib("id").c_str());
        const int status = ParseModelStatus(doc.GetAttrib("status"));
        // Level models are taken whatever their status.
        const bool statusOk = Id >= 999 || status < 2;
        // IntoElem comes last in the test, so only a matching entry is entered. For the others the
        // position stays at the same depth, and the next FindElem moves on to the following entry.
        if (!statusOk || id != Id || !doc.IntoElem())
            continue;
        Status = status;
        ReadElements(doc);
        doc.OutOfElem();
        found = true;
    }
    doc.OutOfElem();
    return found;
}

// FindElem searches forward from the current position and stays put when it finds nothing. The
// calls below must therefore follow the order of the elements in the file: one that stands earlier
// than expected is passed over. A missing element leaves its field unchanged, so defaults have to
// be in place before the call.
bool CGeoidInfo::ReadElements(CMarkup& doc)
{
    auto text = [&doc](const char* name, std::string& field) {
        if (doc.FindElem(name))
            field = doc.GetData();
    };
    auto code = [&doc](const char* name, std::int32_t& field, int (*parse)(std::string)) {
        if (doc.FindElem(name))
            field = parse(doc.GetData());
    };
    // Text that does not start with a number is read as 0, which differs from a missing element,
    // where the old value stays.
    auto number = [&doc](const char* name, double& field) {
        if (doc.FindElem(name))
            field = std::atof(doc.GetData().c_str());
    };
    // The field receives the result of the file search, not the text of the list. Writing the
    // record later puts out that result.
    auto file = [&doc](const char* name, std::string& field) {
        if (doc.FindElem(name))
            field = FindGeoidFile(doc.GetData(), "");
    };
    text("GeoidName", GeoidName);
    text("DatumName", DatumName);
    text("ShortName", ShortName);
    code("CalcOption", CalcOption, ParseCalcOption);
    text("CalcFunction", CalcFunction);
    text("MinMaxFunction", MinMaxFunction);
    file("GeoidFile", GeoidFile);
    code("FileOption", FileOption, ParseFileOption);
    code("FileUnit", FileUnit, ParseFileUnit);
    code("FileType", FileType, ParseFileType);
    code("FileDatum", FileDatum, ParseFileDatum);
    file("GeoidData", GeoidData);
    code("DataOption", DataOption, ParseFileOption);
    if (doc.FindElem("DataField"))
        DataField = std::atoi(doc.GetData().c_str());
    code("DataUnit", DataUnit, ParseFileUnit);
    code("DataType", DataType, ParseFileType);
    code("DataDatum", DataDatum, ParseFileDatum);
    text("Download", Download);
    text("Property", Property);
    text("Reference", Reference);
    number("Mask", Mask);
    number("Factor", Factor);
    number("Offset", Offset);
    number("StDev", StDev);
    return true;
}

// Adds the record as a new element, for user ids only. The status is written as enabled whatever
// the Status field holds. On success the document is left inside the new element, so a caller must
// step out before adding a sibling. A failure midway leaves the elements added so far.
bool CGeoidInfo::WriteElements(CMarkup& doc) const
{
    const char* element =
        IsUserGeoidListId(Id) ? "GeoidModel" : IsUserLevelListId(Id) ? "LevelModel" : nullptr;
    if (!element || !doc.AddElem(element) || !doc.SetAttrib("id", Id) ||
        !doc.SetAttrib("status", "enabled") || !doc.IntoElem())
        return false;
    // Gives six decimals, where InsertUserModelText writes three: 0.0254 becomes 0.025400 here and
    // 0.025 there.
    auto number = [](double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%lf", v);
        return std::string(buffer);
    };
    // Keep these in the order in which ReadElements looks for them, since it only searches
    // forward.
    const std::pair<const char*, std::string> children[] = {
        {"GeoidName", GeoidName},
        {"DatumName", DatumName},
        {"ShortName", ShortName},
        {"CalcOption", CalcOptionKeyword(CalcOption)},
        {"CalcFunction", CalcFunction},
        {"MinMaxFunction", MinMaxFunction},
        {"GeoidFile", GeoidFile},
        {"FileOption", FileOptionKeyword(FileOption)},
        {"FileUnit", FileUnitKeyword(FileUnit)},
        {"FileType", FileTypeKeyword(FileType)},
        {"FileDatum", FileDatumKeyword(FileDatum)},
        {"GeoidData", GeoidData},
        {"DataOption", FileOptionKeyword(DataOption)},
        {"DataUnit", FileUnitKeyword(DataUnit)},
        {"DataType", FileTypeKeyword(DataType)},
        {"DataDatum", FileDatumKeyword(DataDatum)},
        {"Download", Download},
        {"Property", Property},
        {"Reference", Reference},
        {"Mask", number(Mask)},
        {"Factor", number(Factor)},
        {"Offset", number(Offset)},
        {"StDev", number(StDev)},
    };
    for (const auto& [name, value] : children)
        if (!doc.AddElem(name, value))
            return false;
    return true;
}

// Works on the text rather than on a parsed document, so the comments and layout of the rest of
// the list survive. The text must still have its line feeds. It is unchanged when the result is
// false, that is, for an id outside the user ranges or a missing marker.
bool CGeoidInfo::InsertUserModelText(std::string& text) const
{
    const bool geoid = IsUserGeoidListId(Id);
    if (!geoid && !IsUserLevelListId(Id))
        return false;
    const std::size_t at = text.find(geoid ? kGeoidMarker : kLevelMarker);
    if (at == std::string::npos)
        return false;
    const std::string element = geoid ? "GeoidModel" : "LevelModel";
    auto value = [](const char* format, double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, v);
        return std::string(buffer);
    };
    std::string block;
    // The first line has no indent because the block takes over the one before the marker. The
    // block ends with a line feed and a tab, which indent the marker again.
    block += Format("<!-- User created model \"%s\" -->\n", GeoidName);
    block += "\t<" + element + " id=\"" + std::to_string(Id) + "\" status=\"enabled\">\n";
    block += Format("\t\t<GeoidName>%s</GeoidName>\n", GeoidName);
    block += Format("\t\t<DatumName>%s</DatumName>\n", DatumName);
    block += Format("\t\t<ShortName>%s</ShortName>\n", ShortName);
    block += Format("\t\t<CalcOption>%s</CalcOption>\n", CalcOptionKeyword(CalcOption));
    block += Format("\t\t<CalcFunction>%s</CalcFunction>\n", CalcFunction);
    block += Format("\t\t<MinMaxFunction>%s</MinMaxFunction>\n", MinMaxFunction);
    block += Format("\t\t<GeoidFile>%s</GeoidFile>\n", GeoidFile);
    block += Format("\t\t<FileOption>%s</FileOption>\n", FileOptionKeyword(FileOption));
    block += Format("\t\t<FileUnit>%s</FileUnit>\n", FileUnitKeyword(FileUnit));
    block += Format("\t\t<FileType>%s</FileType>\n", FileTypeKeyword(FileType));
    block += Format("\t\t<FileDatum>%s</FileDatum>\n", FileDatumKeyword(FileDatum));
    block += Format("\t\t<GeoidData>%s</GeoidData>\n", GeoidData);
    block += Format("\t\t<DataOption>%s</DataOption>\n", FileOptionKeyword(DataOption));
    block += Format("\t\t<DataUnit>%s</DataUnit>\n", FileUnitKeyword(DataUnit));
    block += Format("\t\t<DataType>%s</DataType>\n", FileTypeKeyword(DataType));
    block += Format("\t\t<DataDatum>%s</DataDatum>\n", FileDatumKeyword(DataDatum));
    block += Format("\t\t<Download>%s</Download>\n", Download);
    block += Format("\t\t<Property>%s</Property>\n", Property);
    block += Format("\t\t<Reference>%s</Reference>\n", Reference);
    block += value("\t\t<Mask>%.3lf</Mask>\n", Mask);
    block += value("\t\t<Factor>%.3lf</Factor>\n", Factor);
    block += value("\t\t<Offset>%.3lf</Offset>\n", Offset);
    block += value("\t\t<StDev>%.3lf</StDev>\n", StDev);
    block += "\t</" + element + ">\n\t";
    text.insert(at, block);
    return true;
}

// Copies the whole list that is in use, with this model added, to the user's path. A true result
// does not prove that a file was written: it is also returned when InsertUserModelText declines.
bool CGeoidInfo::SaveAsUserModel() const
{
    if (GeoidModelSource() != 0 && GeoidModelSource() != 1)
        return false;
    std::string text;
    if (!Kve::ReadModelListText(ModelListFilePath(), text, false))
        return false;
    if (!InsertUserModelText(text))
        return true;
    std::string onDisk;
    // Reserves room for one carriage return per 16 characters. This is only a hint; shorter lines
    // make the string grow.
    onDisk.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        // Reading removed every carriage return, so each line feed gets exactly one back and none
        // is doubled.
        if (c == '\n')
            onDisk += '\r';
        onDisk += c;
    }
    std::string error;
    return Kve::ReplaceFileContents(UserModelListFilePath(), onDisk, error);
}
