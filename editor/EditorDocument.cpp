/*
 * Gives the editor's pages lock, change and kind access to the layout header and builds new items
 * for them. New items start from the user's defaults, and the layout kind then decides which view
 * settings they receive. The layout pointer must be set before any of these methods is called.
 */
#include "editor/EditorDocument.h"

#include "editor/TemplateDatabase.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"

namespace
{

// Creates the view property only if it is absent, so an existing one keeps its settings.
CRynexViewProperty& EnsureView(CRynexItem& item)
{
    if (!item.property.viewProperty)
        item.property.viewProperty = std::make_unique<CRynexViewProperty>();
    return *item.property.viewProperty;
}

/// A top-level display item has no parent to inherit from: whatever the
/// defaults take from the parent comes from the display instead.
void TakeFromDisplay(CRynexViewProperty& view)
{
    if (view.viewType == 4 || view.viewType == 5)
        view.viewType = 2;
    // Each pair turns a "from parent" bit into the matching "from display" bit and leaves other
    // bits alone: 0x222 becomes 0x111.
    const std::pair<std::int32_t, std::int32_t> moves[] = {{0x2, 0x1}, {0x200, 0x100}, {0x20, 0x10}};
    for (const auto& [parent, display] : moves)
        if (view.viewFlags & parent)
            view.viewFlags = (view.viewFlags & ~parent) | display;
    if (view.fontS52 == -2)
        view.fontS52 = -1;
    if (view.fontRgb == -2)
        view.fontRgb = -1;
}

} // namespace

bool EditorDocument::IsLocked() const
{
    return (layout->header.readonlyFlags & CRynexHeader::ReadonlyLayout) != 0;
}

void EditorDocument::Unlock()
{
    // Both bits are cleared although IsLocked tests only the layout one, so the data lock goes as
    // well.
    layout->header.readonlyFlags &= ~(CRynexHeader::ReadonlyLayout | CRynexHeader::ReadonlyData);
    MarkModified();
}

void EditorDocument::MarkModified()
{
    layout->header.modified = 1;
}

int EditorDocument::Kind() const
{
    return layout->header.kind;
}

ChoiceSources EditorDocument::Sources() const
{
    // Never destroyed: its datum transformation would otherwise be torn
    // down at exit after the geodesy layer it releases.
    static const TemplateDatabase& empty = *new TemplateDatabase;
    return ChoiceSources{database ? *database : empty, *layout,      Kind(),       fontNames,
                         grids,                      soundingFile, pointDataFile, monitorReader};
}

std::unique_ptr<CRynexItem> EditorDocument::CreateItem(int itemId) const
{
    auto item = std::make_unique<CRynexItem>(itemId, defaults);
    item->uid = layout->NextItemUid();
    if (Kind() == LayoutKindDisplay)
    {
        CRynexViewProperty& view = EnsureView(*item);
        // The defaults are copied whole, so the parent references must be replaced after this
        // copy, not before. Without a default view property the new view keeps its constructed
        // values.
        if (defaults && defaults->viewProperty)
            view = *defaults->viewProperty;
        TakeFromDisplay(view);
    }
    else if (Kind() == LayoutKindController)
    {
        // A controller item does not take the default view property here; its view flags and font
        // colour are set outright.
        CRynexViewProperty& view = EnsureView(*item);
        view.viewFlags = CRynexViewProperty::kOwnFontViewFlags;
        view.fontS52 = 6;
    }
    return item;
}

std::unique_ptr<CRynexItem> EditorDocument::CreateSubItem(int itemId) const
{
    auto item = std::make_unique<CRynexItem>(itemId, defaults);
    item->uid = layout->NextItemUid();
    if (Kind() == LayoutKindDisplay)
    {
        // A sub-item does have a parent, so settings inherited from it are kept as they are,
        // unlike in CreateItem.
        CRynexViewProperty& view = EnsureView(*item);
        if (defaults && defaults->viewProperty)
            view = *defaults->viewProperty;
    }
    return item;
}

int GetItemValueKind(const CRynexItem& item)
{
    // The order of the tests decides when an item has several formats: one with both a number and
    // a time format gives 1.
    const CRynexProperty& property = item.property;
    if (property.textFormat)
        return 0;
    if (property.nrFormat)
        return 1;
    if (property.geoFormat)
        return 2;
    if (property.timeFormat)
        return 3;
    return -1;
}
