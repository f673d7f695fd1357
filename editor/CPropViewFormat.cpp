/*
 * Edits a display mask and previews it on a sample item. Unlike the other mask pages it works on
 * its own mask field and not on the sheet's formatText, so the caller sets that field before
 * running the sheet and reads it afterwards.
 */
#include "editor/CPropViewFormat.h"

#include "editor/MaskPreviews.h"

namespace
{

constexpr const char* kDescription =
    "Some format specifiers you may use:\r\n\r\n#V\tValue\r\n#l\tLabel\r\n#L\tParent Name + "
    "Label\r\n#P\tParent "
    "Name\t(if applicable)\r\n#U\tUnit\t\t(if applicable)\r\n#u\tUnit (short)\t(if "
    "applicable)\r\n#r\tReference\t(if "
    "applicable)\r\n#d\tDatum\t\t(if applicable)\r\n#O\tOperator\t\t(if "
    "applicable)\r\n\r\n\\t\tTab "
    "character\r\n\\r\tNew Line";

constexpr CMaskFormatPage::Shape kShape = {"Display Specifier:", 1, true, kDescription, nullptr};
constexpr const char* kCaption = "Using Line Offset Item as example:";

} // namespace

CPropViewFormat::CPropViewFormat(CSheetFormatSpecifier& sheet) : CMaskFormatPage(sheet, kShape) {}

void CPropViewFormat::InitDialog()
{
    SetMask(mask);
    SetResult(0, kCaption, "");
}

void CPropViewFormat::Preview()
{
    SetResult(0, kCaption, PreviewViewMask(Mask()));
}

bool CPropViewFormat::Apply()
{
    // A refused mask leaves the field as it was.
    if (!PreviewAccepted())
        return false;
    mask = Mask();
    return true;
}
