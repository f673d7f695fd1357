// The sheet's page factory and what the pages share.

#include "editor/CFormatPage.h"

#include "core/MessageNotifier.h"
#include "editor/CPropDelimiter.h"
#include "editor/CPropEvent.h"
#include "editor/CPropFileFormat.h"
#include "editor/CPropFontProperty.h"
#include "editor/CPropGeoFormat.h"
#include "editor/CPropNumberFormat.h"
#include "editor/CPropOperator.h"
#include "editor/CPropTextFormat.h"
#include "editor/CPropTimeFormat.h"
#include "editor/CPropTranslator.h"
#include "editor/CPropViewFormat.h"
#include "editor/CSheetFormatSpecifier.h"

// The sheet becomes the page's Qt parent and so deletes it along with its other children.
CFormatPage::CFormatPage(CSheetFormatSpecifier& sheet) : QWidget(&sheet), m_sheet(sheet)
{
    // Qt shows a parent's children together with it unless they were hidden explicitly, so without
    // this call a new page would appear as soon as the sheet does.
    hide();
}

// Kinds 0 to 10 each give a new page, which the sheet owns through the parent set in the
// CFormatPage constructor. Any other kind gives null, so the caller must test the result before
// using it.
CFormatPage* CreateFormatPage(CSheetFormatSpecifier& sheet)
{
    switch (sheet.GetKind())
    {
    case 0:
        return new CPropTextFormat(sheet);
    case 1:
        return new CPropNumberFormat(sheet);
    case 2:
        return new CPropTimeFormat(sheet);
    case 3:
        return new CPropGeoFormat(sheet);
    case 4:
        return new CPropDelimiter(sheet);
    case 5:
        return new CPropOperator(sheet);
    case 6:
        return new CPropTranslator(sheet);
    case 7:
        return new CPropFileFormat(sheet);
    case 8:
        return new CPropViewFormat(sheet);
    case 9:
        return new CPropEvent(sheet);
    case 10:
        return new CPropFontProperty(sheet);
    default:
        return nullptr;
    }
}

void ShowInvalidSpecifierMessage()
{
    Kve::ShowMessage("The given format specifier is not valid\nPlease modify...", "Mosvane",
                     Kve::kMbOk | Kve::kMbIconWarning);
}
