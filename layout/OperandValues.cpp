/*
 * Lets number-format operators use another item's value as their operand, through a map from item
 * uid to value. The keys must be collected first, because the update fills only keys that already
 * exist.
 */
#include "layout/OperandValues.h"

#include "layout/CRynex.h"

#include <cstdlib>
#include <vector>

bool CRynexItem::UsesOperandItem() const
{
    if (property.nrFormat)
        for (const auto& op : property.nrFormat->operators)
            if (op.HasOperandItem())
                return true;
    // Searches sub-items to any depth, while the collecting and updating below stop at the direct
    // sub-items of the layout's items.
    for (const auto& sub : subItems)
        if (sub->UsesOperandItem())
            return true;
    return false;
}

void CollectOperandKeys(const CRynexItem& item, std::map<std::int32_t, double>& operands)
{
    if (item.property.nrFormat)
        for (const auto& op : item.property.nrFormat->operators)
            if (op.HasOperandItem())
                operands.try_emplace(op.operandItem, 0.0);
}

void CollectOperandKeys(const CRynex& layout, std::map<std::int32_t, double>& operands)
{
    for (const auto& item : layout.items)
    {
        CollectOperandKeys(*item, operands);
        for (const auto& sub : item->subItems)
            CollectOperandKeys(*sub, operands);
    }
}

void UpdateOperandValues(CRynex& layout, std::map<std::int32_t, double>& operands)
{
    std::vector<CRynexItem*> all;
    for (auto& item : layout.items)
    {
        all.push_back(item.get());
        for (auto& sub : item->subItems)
            all.push_back(sub.get());
    }
    // All values are stored before any is handed out, so an operator can name an item that comes
    // later in the layout. Items without a number format store nothing. atof reads the leading
    // number: "12.5 m" gives 12.5, and text without one gives 0.
    for (CRynexItem* item : all)
        if (item->property.nrFormat)
            if (auto found = operands.find(item->uid); found != operands.end())
                found->second = std::atof(item->valueText.c_str());
    for (CRynexItem* item : all)
        if (item->property.nrFormat)
            for (auto& op : item->property.nrFormat->operators)
                if (op.HasOperandItem())
                    if (auto found = operands.find(op.operandItem); found != operands.end())
                        op.operand = found->second;
}
