/*
 * Walks the items in order and compares addresses, not contents, taking each top-level item before
 * its own sub-items. Deeper nesting is not searched, and the outputs are set to -1 before the null
 * check.
 */
#include "online/ItemPosition.h"

#include "layout/CRynex.h"

bool FindItemPosition(const CRynex& layout, const CRynexItem* item, int& top, int& sub)
{
    top = -1;
    sub = -1;
    if (!item)
        return false;
    for (int i = 0; i < layout.GetItemCount(); ++i)
    {
        const CRynexItem& candidate = *layout.items[static_cast<std::size_t>(i)];
        if (&candidate == item)
        {
            top = i;
            return true;
        }
        for (int j = 0; j < candidate.GetSubItemCount(); ++j)
            if (candidate.subItems[static_cast<std::size_t>(j)].get() == item)
            {
                top = i;
                sub = j;
                return true;
            }
    }
    return false;
}
