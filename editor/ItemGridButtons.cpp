/*
 * Runs the modal editors that the button cells of the item grid open, and writes the result into
 * the item. OnItemGridButton is the entry: it filters the click, picks an editor by row number and
 * redraws the grid. The sheet editors share one pattern: fill the sheet or its page with copies of
 * the item's data, run it through the host, and write back after Accepted, so a cancelled sheet
 * leaves the item as it was. Each editor returns whether the item is to count as changed.
 */
#include "editor/ItemGridButtons.h"

#include "editor/CPropFontProperty.h"
#include "editor/CPropOperator.h"
#include "editor/CPropTranslator.h"
#include "editor/CPropViewFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/EditorChoiceLists.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexTranslator.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/GridCtrl.h"

namespace
{

// The file kind supplies the start folder, the dialog title and the filter, for example "Sounding
// Grid Files (*.grd)". SetChosenFile refuses an empty or unchanged path, so neither counts as a
// change.
bool ChooseFile(ItemPropertyGrid& model, IEditorPageHost& host)
{
    ItemPropertyGrid::FileKind kind;
    if (!model.GetFileKind(kind))
        return false;
    const std::string folder = host.Document().layout->Project().GetFolder(kind.projectFolder);
    const std::string filter = kind.type + " Files (*." + kind.extension + ")";
    return model.SetChosenFile(
        host.AskOpenFile("Open " + kind.type + " in " + folder, folder, model.Item()->property.fileName, filter));
}

/// The sheet kind of the item's first format: number, time, geographic,
/// text; -1 without any.
int FormatSheetKind(const CRynexProperty& property)
{
    // The tests run in order and the first format present wins: an item with both a number and a
    // text format yields 1. Text is tested last although its kind is 0.
    if (property.nrFormat)
        return 1;
    if (property.timeFormat)
        return 2;
    if (property.geoFormat)
        return 3;
    return property.textFormat ? 0 : -1;
}

bool EditFormatSpecifier(CRynexItem& item, const std::string& text, IEditorPageHost& host)
{
    CSheetFormatSpecifier sheet(FormatSheetKind(item.property), GetItemTypeFlags(item.itemId), nullptr);
    sheet.projectSettings = host.Document().layout->Project().Settings();
    sheet.formatText = text;
    // The sheet must run before the comparison, because running it is what may alter formatText.
    // Accepting an unaltered specifier reports no change.
    if (host.RunSheet(sheet) != QDialog::Accepted || sheet.formatText == item.property.GetFormatSpecifier())
        return false;
    item.property.SetFormatSpecifier(sheet.formatText);
    return true;
}

bool EditOperators(CRynexItem& item, IEditorPageHost& host)
{
    CSheetFormatSpecifier sheet(5, GetItemTypeFlags(item.itemId), nullptr);
    auto* page = sheet.GetPage<CPropOperator>();
    if (!page)
        return false;
    // The page edits a full copy of the item, and the copy replaces the item after Accepted. Any
    // accepted sheet reports a change, since nothing is compared.
    page->item.CopyFrom(item);
    EditorChoices sources;
    FillReferenceItemChoices(*host.Document().layout, item.uid, sources);
    page->sourceTexts = sources.names;
    page->sourceValues = sources.values;
    if (host.RunSheet(sheet) != QDialog::Accepted)
        return false;
    item.CopyFrom(page->item);
    return true;
}

bool EditTranslation(CRynexItem& item, IEditorPageHost& host)
{
    if (!item.property.translator)
        return false;
    CSheetFormatSpecifier sheet(6, GetItemTypeFlags(item.itemId), nullptr);
    auto* page = sheet.GetPage<CPropTranslator>();
    if (!page)
        return false;
    const CRynexHeader& header = host.Document().layout->header;
    page->translator = *item.property.translator;
    page->noDataText = item.GetNoDataText();
    // The first context value is 0 for a layout that is not a display, 1 for a display without
    // FlagRgb and 2 for one with it. The second tells whether the item has a number format.
    sheet.translatorContext[0] =
        header.kind == LayoutKindDisplay ? ((header.display.flags & CQDisplay::FlagRgb) ? 2 : 1) : 0;
    sheet.translatorContext[1] = item.property.nrFormat ? 1 : 0;
    if (host.RunSheet(sheet) != QDialog::Accepted)
        return false;
    *item.property.translator = page->translator;
    item.noDataText = page->noDataText;
    return true;
}

bool EditViewSpecifier(CRynexItem& item, const std::string& text, IEditorPageHost& host)
{
    CRynexViewProperty* view = item.property.viewProperty.get();
    CSheetFormatSpecifier sheet(8, GetItemTypeFlags(item.itemId), nullptr);
    auto* page = sheet.GetPage<CPropViewFormat>();
    if (!view || !page)
        return false;
    page->mask = text;
    // The mask is compared with the view's own specifier, not with the cell text that seeded the
    // page.
    if (host.RunSheet(sheet) != QDialog::Accepted || page->mask == view->GetViewSpecifier())
        return false;
    view->SetViewSpecifier(page->mask);
    return true;
}

bool EditFont(CRynexItem& item, IEditorPageHost& host)
{
    CRynexViewProperty* view = item.property.viewProperty.get();
    CSheetFormatSpecifier sheet(10, GetItemTypeFlags(item.itemId), nullptr);
    sheet.projectSettings = host.Document().layout->Project().Settings();
    auto* page = sheet.GetPage<CPropFontProperty>();
    if (!view || !page)
        return false;
    const CRynexXml& layout = *host.Document().layout;
    // A negative parentIndex marks a top-level item, which has no parent view to inherit from.
    const CRynexItem* parent = item.parentIndex >= 0 ? layout.GetItem(item.parentIndex) : nullptr;
    page->view = *view;
    page->display = &layout.header.display;
    // Being a sub-item is tested first, so the Group flag matters just for items without a parent.
    page->context = parent ? FontContext::SubItem
                    : (GetItemTypeFlags(item.itemId) & ItemFlag::Group) ? FontContext::ParentItem
                                                                       : FontContext::PlainItem;
    page->parentView = parent ? parent->property.viewProperty.get() : nullptr;
    if (host.RunSheet(sheet) != QDialog::Accepted)
        return false;
    *view = page->view;
    return true;
}

} // namespace

bool OnItemGridButton(CGridCtrl& grid, CBtnDataBase* buttons, ItemPropertyGrid& model, int row, int col,
                      IEditorPageHost& host)
{
    // ButtonAllowed is false for a null item, so the dereference below depends on this check
    // coming first.
    if (col != 1 || !model.ButtonAllowed(row))
        return false;
    CRynexItem& item = *model.Item();
    const std::string text = grid.GetItemText(row, col);
    bool changed = false;
    switch (row)
    {
    case 3: changed = ChooseFile(model, host); break;
    case 24: changed = EditFormatSpecifier(item, text, host); break;
    case 42: changed = EditOperators(item, host); break;
    case 43: changed = EditTranslation(item, host); break;
    case 50: changed = EditViewSpecifier(item, text, host); break;
    case 55: changed = EditFont(item, host); break;
    default: break;
    }
    // Runs after a cancelled editor too; a click refused above leaves the grid untouched.
    ShowItemProperties(grid, buttons, model);
    return changed;
}
