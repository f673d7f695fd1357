/*
 * Edits a geographic mask and shows it on two sample values. The mask is loaded from the sheet's
 * formatText, each preview runs it through SampleGeoMask(), and Apply() writes it back once the
 * preview is accepted. The swap box changes the samples only, not the mask.
 */
#include "editor/CPropGeoFormat.h"

#include "editor/CSheetFormatSpecifier.h"
#include "session/CProjectSettings.h"
#include "ui/DialogControlHelpers.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace
{

constexpr const char* kExplanation =
    "The format specifier uses these fields:\r\n\r\n#d\tdegrees\r\n#m\tminutes\r\n#s\tseconds\r\n"
    "#h\themisphere character (N, S, E, W)\r\n#i\themisphere sign (+ or -)\r\n\r\n"
    "Repeat a letter for the width, start with 0 for zero padding and add decimals after a "
    "point:\r\n"
    "#ddd\tdegrees, three wide\r\n#0dd\tdegrees, two wide with leading zeros\r\n#0m\tminutes with "
    "leading zero\r\n"
    "#0s.sss\tseconds with three decimals\r\n\r\nThe built-in kinds as masks:\r\n"
    "DMS\t#0dd;#0m;#0s.sssss #h\r\nDMM\t#0dd;#0m.mmmmmmm #h\r\nDDD\t#0dd.ddddddddd "
    "#h\r\nNMEA\t#d#0m#0s.ss,#h";

constexpr CMaskFormatPage::Shape kShape = {"&Format Specifier:", 2, false, kExplanation, nullptr};

} // namespace

CPropGeoFormat::CPropGeoFormat(CSheetFormatSpecifier& sheet)
    : CMaskFormatPage(sheet, kShape),
      m_swap(new QCheckBox(QStringLiteral("Swap hemisphere in this sample"), this))
{
    SetDlgItemId(m_swap, 1041);
    // Relies on the base constructor having installed a QVBoxLayout; the cast is not checked.
    // Position 3 counts from 0 in that layout, so a change to the base page's rows moves the box.
    static_cast<QVBoxLayout*>(layout())->insertWidget(3, m_swap);
    connect(m_swap, &QCheckBox::clicked, this,
            [this]
            {
                // Swap first, as the preview reads the samples as they are at that moment.
                samples.Swap();
                PreviewWithFocus();
            });
}

int CPropGeoFormat::DisplayStyle() const
{
    return Sheet().projectSettings ? Sheet().projectSettings->GetGeoDisplayFormat() : 0;
}

void CPropGeoFormat::InitDialog()
{
    SetMask(Sheet().formatText);
    // The empty mask serves to get the two labels; the result texts stay empty until the page
    // becomes active and Preview() runs.
    const MaskSamples shown = SampleGeoMask("", samples, DisplayStyle());
    SetResult(0, shown.firstLabel, "");
    SetResult(1, shown.secondLabel, "");
}

void CPropGeoFormat::Preview()
{
    const MaskSamples shown = SampleGeoMask(Mask(), samples, DisplayStyle());
    SetResult(0, shown.firstLabel, shown.first);
    SetResult(1, shown.secondLabel, shown.second);
}

bool CPropGeoFormat::Apply()
{
    if (!PreviewAccepted())
        return false;
    Sheet().formatText = Mask();
    return true;
}
