/*
 * Edits a number mask and previews it on two samples. The mask travels from the sheet's formatText
 * into the edit field and back in Apply(), and Preview() fills both result lines from
 * SampleNumberMask() in between.
 */
#include "editor/CPropNumberFormat.h"

#include "editor/CSheetFormatSpecifier.h"
#include "editor/NumberFormatSamples.h"

namespace
{

constexpr const char* kExplanation =
    "The format specifier has the following form:\r\n\r\n%[flags] [width] [.precision] type\r\n\r\n"
    "Some examples:\r\n\r\n%d\tan integer number\r\n%f\ta floating number\r\n%.3lf\tthree "
    "decimals\r\n"
    "%8.2lf\tat least 8 characters wide, two decimals\r\n%.3le\texponent notation\r\n\r\n"
    "#B\tbinary digits\r\n#i, #I\tsign character (+, - or blank)\r\n#STA\tstation text (#STA_ to "
    "#STA___: decimals)";

constexpr CMaskFormatPage::Shape kShape = {"&Format Specifier:", 2, false, kExplanation,
                                           "https://en.cppreference.com/w/cpp/io/c/fprintf"};

} // namespace

CPropNumberFormat::CPropNumberFormat(CSheetFormatSpecifier& sheet) : CMaskFormatPage(sheet, kShape)
{
}

void CPropNumberFormat::InitDialog()
{
    SetMask(Sheet().formatText);
    // Whether the item is an integer selects the samples, so the labels are fetched with the same
    // flag that Preview() uses.
    const MaskSamples samples = SampleNumberMask("", Sheet().IsIntegerItem());
    SetResult(0, samples.firstLabel, "");
    SetResult(1, samples.secondLabel, "");
}

void CPropNumberFormat::Preview()
{
    const MaskSamples samples = SampleNumberMask(Mask(), Sheet().IsIntegerItem());
    SetResult(0, samples.firstLabel, samples.first);
    SetResult(1, samples.secondLabel, samples.second);
}

bool CPropNumberFormat::Apply()
{
    // A mask the preview does not accept leaves formatText unchanged, and false reports the
    // refusal to the caller.
    if (!PreviewAccepted())
        return false;
    Sheet().formatText = Mask();
    return true;
}
