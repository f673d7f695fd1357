/*
 * Turns the recording's fix definition into the values of the items 140 to 147, choosing by fix
 * mode between a value and no data.
 */
#include "layout/FixSettingItems.h"

#include <cstdint>

#include "layout/CRynexItem.h"
#include "surveydb/CFixDef.h"

bool IsFixSettingItem(int itemId)
{
    // These bounds must agree with the cases of SetFixSettingValue, which leaves an item with
    // another id untouched.
    return itemId >= 140 && itemId <= 147;
}

void SetFixSettingValue(CRynexItem& item, const sFixDef& fix, double lineLength)
{
    const std::int32_t mode = fix.nMode;
    const bool preload = mode == 6;
    switch (item.itemId)
    {
    case 140:
        item.SetValueText(FixModeName(mode));
        break;
    case 141:
        if (mode == 2 || preload)
            item.SetValueInt(fix.byPortNumber);
        else
            item.SetNoData("", false);
        break;
    case 142:
        if (mode != 0 && mode != 2)
            item.SetValueDouble(fix.fInterval);
        else
            item.SetNoData("", false);
        break;
    case 143:
        item.SetValueInt(fix.nIncrement);
        break;
    case 144:
        item.SetValueInt(fix.nSolFix);
        break;
    // The quotient is cut to whole intervals before it is scaled: a line of 1010 at interval 25
    // gives 40, so increment 2 and first fix 100 end at 180. The zero tests keep out a missing
    // line and a division by zero.
    case 145:
        // The fixes a line of this length gives at the fix interval.
        if (mode >= 3 && mode <= 6 && lineLength != 0.0 && fix.fInterval != 0.0f)
            item.SetValueInt(static_cast<std::int32_t>(lineLength / fix.fInterval) *
                                 fix.nIncrement +
                             fix.nSolFix);
        else
            item.SetNoData("", false);
        break;
    case 146:
    case 147:
        if (preload)
            item.SetValueDouble(item.itemId == 146 ? fix.fPreloadTime : fix.fTriggerTimeout);
        else
            item.SetNoData("", false);
        break;
    default:
        break;
    }
}
