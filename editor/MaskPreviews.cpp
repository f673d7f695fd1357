/*
 * Expands a mask into sample text for the editor's previews. Text and time masks run through a
 * temporary user-defined format object, and CheckedResult then replaces a failed result with the
 * error sample. The view mask is expanded here by successive replacements over fixed sample
 * values, without that check.
 */
#include "editor/MaskPreviews.h"

#include "editor/NumberFormatSamples.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/ChoiceLists.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutText.h"

#include <cstdio>

namespace
{

constexpr std::int32_t kMetresUnitType = 3;

// Empty output counts as an error only if the mask is not empty, so an empty mask can preview as
// empty text.
std::string CheckedResult(const std::string& text, const std::string& mask)
{
    if (text == "#error" || (text.empty() && !mask.empty()))
        return kErrorSample;
    return text;
}

std::string SampleLabel()
{
    CRynexItem item;
    item.SetItemIdByName("Line Offset");
    return GetItemName(item.itemId, true);
}

void ReplaceEscapes(std::string& text)
{
    // The pair must be replaced before its halves: otherwise a typed \r\n would become two line
    // breaks, one from \r and one from \n.
    ReplaceAll(text, "\\t", "\t");
    ReplaceAll(text, "\\r\\n", "\r\n");
    ReplaceAll(text, "\\r", "\r\n");
    ReplaceAll(text, "\\n", "\r\n");
}

} // namespace

std::string PreviewTextMask(const std::string& mask)
{
    CRynexTextFormat format;
    format.type = CRynexTextFormat::TypeUserDefined;
    format.mask = mask;
    std::string text;
    format.Format(text, "The Matrix");
    return CheckedResult(text, mask);
}

std::string PreviewTimeMask(const std::string& mask, const CKVETime& time)
{
    CRynexTimeFormat format;
    format.type = CRynexTimeFormat::TypeUserDefined;
    format.SetMask(mask);
    std::string text;
    format.Format(text, time);
    return CheckedResult(text, mask);
}

std::string PreviewViewMask(const std::string& mask)
{
    const std::string value = "987.20";
    const std::string parent = "Steered Node";
    const std::string label = SampleLabel();
    std::string text = mask;
    char serial[16];
    // Left-aligned to three characters, so the serial 1 appears with two trailing blanks.
    std::snprintf(serial, sizeof serial, "%-3d", 1);
    ReplaceAll(text, "#S", serial);
    ReplaceAll(text, "#s", serial);
    ReplaceAll(text, "#O", "OPERATOR");
    ReplaceAll(text, "#o", "OPERATOR");
    ReplaceEscapes(text);
    ReplaceAll(text, "#L", parent + " " + label);
    ReplaceAll(text, "#l", label);
    ReplaceAll(text, "#P", parent);
    ReplaceAll(text, "#p", parent);
    ReplaceAll(text, "#V", value);
    ReplaceAll(text, "#v", value);
    ReplaceAll(text, "#u", GetUnitAbbreviation(kMetresUnitType));
    ReplaceAll(text, "#U", GetUnitTypeName(kMetresUnitType));
    for (const char* reference : {"#r", "#R"})
        ReplaceAll(text, reference, "True");
    // The brackets come after #d and #D, so "[#d]" first shrinks to "[]" and then vanishes.
    for (const char* gone : {"#d", "#D", "[]", "()"})
        ReplaceAll(text, gone, "");
    return text;
}
