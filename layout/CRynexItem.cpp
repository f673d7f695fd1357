#include "layout/CRynexItem.h"

#include "layout/ItemCatalogue.h"

CRynexItem::CRynexItem(int id, const CRynexProperty* defaults)
{
    if (id != -1)
        SetItemId(id, defaults);
}

void CRynexItem::SetItemId(int id, const CRynexProperty* defaults)
{
    itemId = id;
    unknownName.clear();
    if (property.SetupForItem(id, true) && defaults)
        defaults->ApplyDefaultsTo(property, id);
}

void CRynexItem::Reset()
{
    itemId = -1;
    flags = 0;
    order = 0;
    uid = 0;
    index = 0;
    sourceIds = kSourceDefaults;
    idList.clear();
    valueText.clear();
    sourceName.clear();
    noDataText.clear();
    unknownName.clear();
    property.Reset();
    parentIndex = -1;
    subItems.clear();
}

void CRynexItem::CopyFrom(const CRynexItem& source)
{
    if (this == &source)
        return;
    Reset();
    itemId = source.itemId;
    flags = source.flags;
    order = source.order;
    uid = source.uid;
    index = source.index;
    sourceIds = source.sourceIds;
    idList = source.idList;
    property = source.property;
    parentIndex = source.parentIndex;
    sourceName = source.sourceName;
    valueText = source.valueText;
    noDataText = source.noDataText;
    unknownName = source.unknownName;
    for (const auto& sub : source.subItems)
    {
        auto copy = std::make_unique<CRynexItem>();
        copy->CopyFrom(*sub);
        subItems.push_back(std::move(copy));
    }
}

void CRynexItem::SetMarkRecursive(bool on)
{
    if (on)
    {
        // A generated copy of a hidden template never starts hidden.
        if (flags & FlagHidden)
            SetHiddenRecursive(false);
        flags |= FlagGenerated;
    }
    else
        flags &= ~FlagGenerated;
    for (auto& sub : subItems)
        sub->SetMarkRecursive(on);
}

void CRynexItem::SetHiddenRecursive(bool on)
{
    if (on)
        flags |= FlagHidden;
    else
        flags &= ~FlagHidden;
    for (auto& sub : subItems)
        sub->SetHiddenRecursive(on);
}

CRynexItem* CRynexItem::GetSubItem(int i) const
{
    if (i < 0 || i >= GetSubItemCount())
        return nullptr;
    return subItems[static_cast<std::size_t>(i)].get();
}

CRynexItem& CRynexItem::AddSubItem(std::unique_ptr<CRynexItem> item)
{
    subItems.push_back(std::move(item));
    return *subItems.back();
}

std::string CRynexItem::GetName(int id, bool nameOnly) const
{
    return GetItemName(id == -1 ? itemId : id, nameOnly);
}

void CRynexItem::SetItemIdByName(const std::string& name)
{
    const ResolvedItemName resolved = ResolveItemName(name);
    itemId = resolved.itemId;
    unknownName = (itemId == -1 && !name.empty()) ? name : std::string();
    property.SetupForItem(itemId, false);
    if (resolved.slant)
        property.flags |= CRynexProperty::FlagSlantRange;
}

std::string CRynexItem::GetStoredName() const
{
    return itemId == -1 ? unknownName : GetItemName(itemId);
}

void CRynexItem::SetSourceNameRecursive(const std::string& text)
{
    sourceName = text;
    for (auto& sub : subItems)
        sub->SetSourceNameRecursive(text);
}

void CRynexItem::SetViewFlags(std::int32_t viewFlags)
{
    if (!property.viewProperty)
        property.viewProperty = std::make_unique<CRynexViewProperty>();
    property.viewProperty->viewFlags = viewFlags;
}

void AppendLineTerminator(std::int32_t code, std::string& text)
{
    switch (code)
    {
    case 1: text += "\r\n"; break;
    case 2: text += '\r'; break;
    case 3: text += '\n'; break;
    case 4: text += '\x03'; break;
    default: break;
    }
}
