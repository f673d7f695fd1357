/*
 * Builds the text that precedes the first record of an output file: optional layout or KML
 * opening, prefix, item headings, checksum heading and a final terminator, in that order. The
 * header mode decides which of these appear. The KML helpers share a fixed-width name element, so
 * that a title can later replace the blank one without moving the text behind it.
 */
#include "layout/OutputFileHeader.h"

#include "layout/CRynex.h"
#include "layout/ItemCatalogue.h"
#include "session/CProjectSettings.h"

#include <algorithm>
#include <cstdio>

namespace
{
enum HeaderMode
{
    HeaderRow = 1,
    HeaderLines = 2,
    HeaderKml = 3,
};

// Only the mask and number pass through the 32-byte buffer; the names are appended afterwards, so
// their length does not matter. "Field %02d= " with 7 gives "Field 07= ".
std::string Format(const char* mask, int number, const std::string& a, const std::string& b = {})
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), mask, number);
    return buffer + a + b;
}

bool HasKmlExtension(const std::string& pattern)
{
    const auto dot = pattern.find_last_of('.');
    const auto separator = pattern.find_last_of("/\\");
    // A dot before the last separator belongs to a folder, so "a.kml/b" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot))
        return false;
    std::string extension = pattern.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "kml";
}

struct ItemNames
{
    std::string longName;
    std::string shortName;
};

ItemNames NamesOf(const CRynexItem& item)
{
    // An item with a parameter is named after that parameter, and the same name serves as long and
    // short form.
    if (item.property.parameter != 0)
    {
        std::string name = GetItemParameterName(item.itemId, item.property.parameter);
        return {name, name};
    }
    return {GetItemName(item.itemId), GetItemName(item.itemId, true)};
}

// An item with a source is headed by the source and its short name, one without by its long name
// alone. Any mode other than HeaderRow gets the "Field" form.
std::string ItemHeading(const CRynexItem& item, int position, int mode, const std::string& reference)
{
    const ItemNames names = NamesOf(item);
    const std::string& source = item.sourceName;
    std::string text;
    if (mode == HeaderRow)
        text = source.empty() ? names.longName : source + " " + names.shortName;
    else if (source.empty())
        text = Format("Field %02d= ", position, names.longName);
    else
        text = Format("Field %02d= ", position, source, " " + names.shortName);
    if (IsKpItem(item.itemId, true))
        text += " (" + reference + ")";
    return text;
}
} // namespace

std::string GetDistanceReferenceName(const CRynex& layout)
{
    // A layout without project settings is treated as distance kind 0.
    const CProjectSettings* settings = layout.Project().Settings();
    return CProjectSettings::NorthReferenceName(settings ? settings->GetDistanceKind() : 0);
}

std::string BuildKmlOpeningText(std::int32_t penRgb, std::int32_t penWidth)
{
    // The colour word reads blue, green, red from the top as KML's aabbggrr
    // wants; bits above the colour would make the element invalid.
    char style[96];
    // Pure red, 0x0000FF in the colour word, becomes "FF0000FF": opaque alpha, no blue, no green,
    // full red.
    std::snprintf(style, sizeof(style), "<color>FF%06X</color><width>%d</width>",
                  static_cast<unsigned>(penRgb) & 0xFFFFFFu, penWidth);
    // The 50 blanks and the two tags make 6 + 50 + 7 = 63 characters, which is kKmlNameLength. Any
    // change to the text before the name, or a pen width of two digits, shifts the element away
    // from kKmlNameOffset.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                       "<Document><open>1</open><Style id=\"style_1\"><LineStyle>") +
           style + "</LineStyle></Style><Placemark><name>" + std::string(50, ' ') +
           "</name> <styleUrl>#style_1</styleUrl> <LineString> <coordinates> ";
}

std::string BuildKmlNameElement(const std::string& title)
{
    // The title is escaped so that a "&" or "<" in a file title cannot break
    // the document; escapes are never cut in half.
    std::string escaped;
    for (char c : title)
    {
        std::string piece(1, c);
        if (c == '&')
            piece = "&amp;";
        else if (c == '<')
            piece = "&lt;";
        else if (c == '>')
            piece = "&gt;";
        // The limit counts escaped characters: after 48 of them an "&" would need 5 more, so the
        // title ends there, and nothing after it is tried.
        if (escaped.size() + piece.size() > 50)
            break;
        escaped += piece;
    }
    std::string element = "<name>" + escaped + "</name>";
    // The tags take 13 characters and the title at most 50, so this only pads and never cuts the
    // closing tag. "Line" gives 17 characters and 46 blanks.
    element.resize(kKmlNameLength, ' ');
    return element;
}

std::string BuildOutputFileHeader(CRynex& layout, const std::vector<CRynexItem*>& items)
{
    CQOutput& output = layout.header.output;
    const int mode = output.headerMode;
    std::string text;
    if (mode == HeaderLines)
    {
        text = "Layout  = " + layout.header.name;
        AppendLineTerminator(output.terminator, text);
    }
    else if (mode == HeaderKml && HasKmlExtension(output.fileNamePattern))
    {
        text = BuildKmlOpeningText(layout.header.exportSettings.penRgb, layout.header.exportSettings.penWidth);
    }

    // The other modes, KML included, leave the prefix out.
    if (!output.prefix.empty())
    {
        if (mode == HeaderRow)
            text += output.prefix;
        else if (mode == HeaderLines)
        {
            text += "Prefix  = " + output.prefix;
            AppendLineTerminator(output.terminator, text);
        }
    }

    if (mode == HeaderRow || mode == HeaderLines)
    {
        const std::string reference = GetDistanceReferenceName(layout);
        bool first = true;
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            const CRynexItem* item = items[i];
            if (!item || (item->flags & CRynexItem::FlagHidden))
                continue;
            // Separators go between headings, so a skipped item leaves no empty column and the
            // last heading is still unterminated after the loop.
            if (!first)
            {
                if (mode == HeaderRow)
                    text += output.delimiter;
                else
                    AppendLineTerminator(output.terminator, text);
            }
            first = false;
            // The number is the place in the list, counting skipped items: with the second of
            // three hidden, the lines read "Field 01" and "Field 03".
            text += ItemHeading(*item, static_cast<int>(i) + 1, mode, reference);
        }
    }

    if (output.checksumKind == 1)
    {
        if (mode == HeaderLines)
            AppendLineTerminator(output.terminator, text);
        text += "*Checksum";
    }
    AppendLineTerminator(output.terminator, text);
    output.headerPending = 0;
    return text;
}
