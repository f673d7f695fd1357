/*
 * Holds one set of default properties and moves it to and from an XML document, the object being
 * property set, display settings and document at once. Loading parses the file, walks its elements
 * recursively and hands the definitions to a reader that changes just the values whose attributes
 * have text. Saving starts an empty document, builds the two enclosing elements and fills in one
 * definition per kind. Format masks equal to the built-in ones are left out on writing, so a file
 * gives back the same settings only when it is loaded over the built-in defaults.
 */
#include "layout/CRynexDefaultProperty.h"

#include "layout/LayoutNotifier.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr std::int32_t kDefaultViewFlags = 546; // font name, property and size from the parent
constexpr std::int32_t kFromParent = -2;
constexpr const char* kDefaultStaleText = "#V STALE";

std::string Decimal(std::int32_t value)
{
    return std::to_string(value);
}

std::string Bit(std::uint32_t word, std::uint32_t bit)
{
    return (word & bit) ? "1" : "0";
}
} // namespace

CRynexDefaultProperty::CRynexDefaultProperty()
{
    Reset();
}

CRynexDefaultProperty::~CRynexDefaultProperty() = default;

CRynexDefaultProperty& CRynexDefaultProperty::operator=(const CRynexDefaultProperty& other)
{
    if (this == &other)
        return *this;
    // Reset also resets the target's own document, so nothing parsed earlier remains beside the
    // copied values.
    Reset();
    CRynexProperty::operator=(other);
    CQDisplay::operator=(other);
    return *this;
}

// The base classes are reset along with the formats. The property part goes first, because the
// lines after it overwrite some of what it sets.
void CRynexDefaultProperty::Reset()
{
    CRynexProperty::Reset();
    // The class name is needed because the display base has a member called flags as well, and the
    // bare name would be ambiguous.
    CRynexProperty::flags = 0;
    nrFormat = std::make_unique<CRynexNrFormat>();
    nrFormat->flags = 0;
    nrFormat->type = 3;
    nrFormat->SetMask("%.2lf");
    timeFormat = std::make_unique<CRynexTimeFormat>();
    geoFormat = std::make_unique<CRynexGeoFormat>();
    textFormat = std::make_unique<CRynexTextFormat>();
    viewProperty = std::make_unique<CRynexViewProperty>();
    // A new view takes its font settings and both font colours from the parent until a definition
    // says otherwise.
    viewProperty->viewFlags = kDefaultViewFlags;
    viewProperty->fontS52 = kFromParent;
    viewProperty->fontRgb = kFromParent;
    staleAge = 0.0;
    staleText = kDefaultStaleText;
    CQDisplay::Reset();
    CQMarkup::Reset();
}

// Conversion stops at the first character that is not part of a number: "12px" gives 12. Text with
// no leading number stores 0 and still returns true.
bool CRynexDefaultProperty::GetAttribInt(const char* name, std::int32_t& value) const
{
    const std::string text = GetAttrib(name);
    if (text.empty())
        return false;
    value = static_cast<std::int32_t>(std::atoi(text.c_str()));
    return true;
}

// Both flags are passed by reference, so what one level finds is still known to the levels below
// and to the elements that follow.
void CRynexDefaultProperty::VisitElements(bool& insideProperties, bool& inDefinition)
{
    while (FindElem())
    {
        const std::string name = GetTagName();
        if (name == "Properties")
        {
            // A definition met before the properties element must not count, so its mark is
            // cleared here.
            insideProperties = true;
            inDefinition = false;
        }
        else if (name == "Definition")
            inDefinition = true;
        if (insideProperties && inDefinition)
            ReadDefinition();
        // Each successful step into an element is paired with a step out, which puts the position
        // back so that the loop goes on with the next sibling.
        if (IntoElem())
        {
            VisitElements(insideProperties, inDefinition);
            OutOfElem();
        }
    }
}

int CRynexDefaultProperty::Load(const std::string& filePath)
{
    // A failed load leaves the document unparsed; the defaults themselves
    // are only changed by definitions read from a good document.
    if (!CQMarkup::Load(filePath))
    {
        NotifyLayoutProblem("The default item properties file \"" + filePath +
                            "\" cannot be read: " + (GetError().empty() ? "not a valid XML document" : GetError()));
        return 0;
    }
    ResetPos();
    bool insideProperties = false, inDefinition = false;
    // Enters the root element whatever its name is. A valid document without definitions still
    // counts as loaded and leaves the values as they were.
    if (FindElem() && IntoElem())
    {
        VisitElements(insideProperties, inDefinition);
        OutOfElem();
    }
    return 1;
}

void CRynexDefaultProperty::ReadDefinition()
{
    const std::string id = GetAttrib("Id");
    if (id.empty())
        return;
    std::int32_t number = 0;
    std::string text;
    // Leaves the attribute's text in the shared variable for the statement that follows. An empty
    // attribute counts as absent, so the current value stays.
    const auto has = [&](const char* name) {
        text = GetAttrib(name);
        return !text.empty();
    };
    if (id == "Node")
    {
        // A non-zero number sets the flag and zero clears it; a missing attribute leaves it alone.
        if (GetAttribInt("Deskew", number))
            CRynexProperty::flags = number ? (CRynexProperty::flags | FlagDeskew) : (CRynexProperty::flags & ~FlagDeskew);
        // "True" in upper or lower case sets the flag, and other text, such as the "Grid" that
        // WriteDefinitions puts out, clears it.
        if (has("Reference"))
            CRynexProperty::flags = strcasecmp(text.c_str(), "True") == 0 ? (CRynexProperty::flags | FlagReferenceTrue) : (CRynexProperty::flags & ~FlagReferenceTrue);
    }
    else if (id == "Raw")
    {
        if (GetAttribInt("ApplyCmO", number))
            CRynexProperty::flags = number ? (CRynexProperty::flags | FlagApplyCmO) : (CRynexProperty::flags & ~FlagApplyCmO);
    }
    else if (id == "Number" || id == "Time" || id == "Geo" || id == "Text")
    {
        const bool format = has("Format");
        // The next lookup overwrites the shared text, so the format name has to be copied first.
        const std::string type = text;
        const bool specifier = has("FormatSpecifier");
        if (id == "Number")
        {
            if (format)
                nrFormat->SetTypeByShortName(type);
            if (specifier)
                nrFormat->SetMask(text);
        }
        else if (id == "Time")
        {
            if (format)
                timeFormat->SetTypeByShortName(type);
            if (specifier)
                timeFormat->SetMask(text);
        }
        else if (id == "Geo")
        {
            if (format)
                geoFormat->SetTypeByShortName(type);
            if (specifier)
                geoFormat->mask = text;
        }
        else
        {
            if (format)
                textFormat->SetTypeByShortName(type);
            if (specifier)
                textFormat->mask = text;
        }
    }
    else if (id == "View")
    {
        CRynexViewProperty& v = *viewProperty;
        if (has("View"))
            v.SetViewTypeByShortName(text);
        if (has("ViewSpecifier"))
            v.SetViewSpecifier(text);
        // The result can be ignored here and below, because a missing attribute leaves the field
        // untouched.
        GetAttribInt("ViewFlags", v.viewFlags);
        if (has("FontName"))
            v.fontName = text;
        GetAttribInt("FontSize", v.fontSize);
        GetAttribInt("FontProperty", v.fontProperty);
        GetAttribInt("FontRGB", v.fontRgb);
        GetAttribInt("FontS52", v.fontS52);
        if (has("StaleAge"))
            staleAge = std::atof(text.c_str());
        if (has("StaleText"))
            staleText = text;
    }
    else if (id == "Display")
    {
        // This reference picks the display part, whose flags would otherwise clash with those of
        // the property part.
        CQDisplay& d = *this;
        GetAttribInt("DisplayFlags", d.flags);
        if (has("FontName"))
            d.fontName = text;
        GetAttribInt("FontSize", d.fontSize);
        GetAttribInt("FontProperty", d.fontProperty);
        GetAttribInt("FontRGB", d.fontRgb);
        GetAttribInt("FontS52", d.fontS52);
        GetAttribInt("BackRGB", d.backRgb);
        GetAttribInt("BackS52", d.backS52);
    }
}

// The caller must already have entered the enclosing element, as Save does. The attributes go to
// the element just added, so a definition that could not be added is skipped as a whole.
void CRynexDefaultProperty::WriteDefinitions()
{
    for (const char* id : {"Node", "Raw", "Number", "Time", "Geo", "Text", "View", "Display"})
    {
        if (!AddElem("Definition"))
            continue;
        SetAttrib("Id", id);
        const std::string name = id;
        if (name == "Node")
        {
            SetAttrib("Deskew", Bit(CRynexProperty::flags, FlagDeskew));
            SetAttrib("Reference", (CRynexProperty::flags & FlagReferenceTrue) ? "True" : "Grid");
        }
        else if (name == "Raw")
            SetAttrib("ApplyCmO", Bit(CRynexProperty::flags, FlagApplyCmO));
        else if (name == "Number")
        {
            SetAttrib("Format", nrFormat->GetTypeShortName());
            // The mask left out depends on the integer flag. Without the flag "%.2lf" is omitted
            // and "%.3lf" is written; with it "%d" is omitted and "%.2lf" is written.
            const char* def = (nrFormat->flags & CRynexNrFormat::FlagInteger) ? "%d" : "%.2lf";
            if (nrFormat->GetMask() != def)
                SetAttrib("FormatSpecifier", nrFormat->GetMask());
        }
        else if (name == "Time")
        {
            SetAttrib("Format", timeFormat->GetTypeShortName());
            if (timeFormat->mask != "%H:%M:%S")
                SetAttrib("FormatSpecifier", timeFormat->mask);
        }
        else if (name == "Geo")
        {
            SetAttrib("Format", geoFormat->GetTypeShortName());
            if (geoFormat->mask != CRynexGeoFormat::kDefaultMask)
                SetAttrib("FormatSpecifier", geoFormat->mask);
        }
        else if (name == "Text")
        {
            SetAttrib("Format", textFormat->GetTypeShortName());
            if (textFormat->mask != "%s")
                SetAttrib("FormatSpecifier", textFormat->mask);
        }
        else if (name == "View")
        {
            const CRynexViewProperty& v = *viewProperty;
            SetAttrib("View", v.GetViewTypeShortName());
            if (v.GetViewSpecifier() != CRynexViewProperty::kDefaultViewSpecifier)
                SetAttrib("ViewSpecifier", v.GetViewSpecifier());
            SetAttrib("ViewFlags", Decimal(v.viewFlags));
            SetAttrib("FontName", v.fontName);
            SetAttrib("FontSize", Decimal(v.fontSize));
            SetAttrib("FontProperty", Decimal(v.fontProperty));
            SetAttrib("FontRGB", Decimal(v.fontRgb));
            SetAttrib("FontS52", Decimal(v.fontS52));
            char age[64];
            // Two decimals are kept, so an age of 2.5 is written as "2.50" and one of 0.004 comes
            // back as 0.
            std::snprintf(age, sizeof(age), "%.2lf", staleAge);
            SetAttrib("StaleAge", age);
            SetAttrib("StaleText", staleText);
        }
        else
        {
            const CQDisplay& d = *this;
            SetAttrib("DisplayFlags", Decimal(d.flags));
            SetAttrib("FontName", d.fontName);
            SetAttrib("FontSize", Decimal(d.fontSize));
            SetAttrib("FontProperty", Decimal(d.fontProperty));
            SetAttrib("FontRGB", Decimal(d.fontRgb));
            SetAttrib("FontS52", Decimal(d.fontS52));
            SetAttrib("BackRGB", Decimal(d.backRgb));
            SetAttrib("BackS52", Decimal(d.backS52));
        }
    }
}

int CRynexDefaultProperty::Save(const std::string& filePath)
{
    // Only the document may be emptied here. The class's own Reset would also put back the
    // built-in defaults and lose the values about to be written.
    CQMarkup::Reset();
    AddElem("tbl_GenericDefaults");
    IntoElem();
    AddElem("Properties");
    IntoElem();
    WriteDefinitions();
    OutOfElem();
    OutOfElem();
    return CQMarkup::Save(filePath) ? 1 : 0;
}
