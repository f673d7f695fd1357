/*
 * Zeroes row and column in the view settings of text items; picture and line items, and items
 * without view settings, are passed over.
 */
#include "programs/display/engine/ResetItemPositions.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"

namespace Kve
{

void ResetItemPositions(CRynexEncode& output)
{
    for (CRynexItem* item : output.Items)
    {
        CRynexViewProperty* view = item->property.viewProperty.get();
        if (!view || (GetItemTypeFlags(item->itemId) & ItemFlag::Background))
            continue;
        view->row = 0;
        view->column = 0;
    }
}

} // namespace Kve
