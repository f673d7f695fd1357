/*
 * Edits a text mask and previews it on a fixed sample in a single result line. InitDialog() loads
 * the mask from the sheet's formatText, and Apply() stores it there after the preview has accepted
 * it.
 */
#include "editor/CPropTextFormat.h"

#include "editor/CSheetFormatSpecifier.h"
#include "editor/MaskPreviews.h"

namespace
{

constexpr const char* kDescription =
    "The format specifier has the following form:\r\n\r\n%[flags] [width] type\r\n\r\nSome format "
    "type "
    "examples:\r\n\r\n%s\tnormal text\r\n%18s\tat least 18 chars wide, right aligned\r\n%-12s\tat "
    "least 12 chars "
    "wide, left aligned\r\n%5.5s\tmaximum 5 characters wide\r\n\t(i.e. text can be "
    "truncated)\r\n#S\tnormal text, "
    "but all in UPPERCASE\r\n#s\tnormal text, but all in lowercase\r\n";

constexpr CMaskFormatPage::Shape kShape = {"&Text Format Specifier:", 1, false, kDescription,
                                           "https://en.cppreference.com/w/cpp/io/c/fprintf"};

} // namespace

CPropTextFormat::CPropTextFormat(CSheetFormatSpecifier& sheet) : CMaskFormatPage(sheet, kShape) {}

void CPropTextFormat::InitDialog()
{
    SetMask(Sheet().formatText);
    // Sets the caption with an empty result; SetActive() then brings the first real preview.
    SetResult(0, "The Matrix:", "");
}

void CPropTextFormat::Preview()
{
    SetResult(0, "The Matrix:", PreviewTextMask(Mask()));
}

bool CPropTextFormat::Apply()
{
    // On refusal the sheet keeps its earlier text, so a bad mask never reaches formatText.
    if (!PreviewAccepted())
        return false;
    Sheet().formatText = Mask();
    return true;
}
