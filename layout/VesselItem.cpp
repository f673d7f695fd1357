/*
 * Fills a vessel item's sub-items from one object definition and the extents of its outline. The
 * object is resolved first, then the outline is reduced to a bounding box, and finally the
 * sub-items pick their value by item id. Without the object, the sub-items are left untouched.
 */
#include "layout/VesselItem.h"

#include "core/LittleEndian.h"
#include "layout/CRynexItem.h"
#include "layout/EvaluatorSupport.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/HeaderBlobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

void EvaluateVesselItem(CRynexItem& item, const CObjDefList* objects, const CHdrList* header)
{
    const std::int32_t id = std::max(item.sourceIds[CRynexItem::SlotObject1], 1);
    const sObjDef* object = objects ? objects->FindObject(id) : nullptr;
    if (!object)
        return;
    // Outline points of 28 bytes, x and y first.
    std::vector<ShapePoint> outline;
    if (header)
        GetObjectShape(*header, object->nObjectId, outline);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const double x = Kve::GetLE<double>(outline[i].data(), 0);
        const double y = Kve::GetLE<double>(outline[i].data(), 8);
        // The first point seeds the limits in place of zero: x values from 5 to 9 give a width of
        // 4, where starting at 0 would give 9.
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    for (auto& sub : item.subItems)
    {
        switch (sub->itemId)
        {
        // The name may fill its array without a terminator, so the length is bounded by the array
        // size.
        case 51: sub->SetValueText(std::string(object->szName, strnlen(object->szName, sizeof object->szName))); break;
        case 52: sub->SetValueInt(object->nObjectId); break;
        // Without outline points the limits are still 0, so the value is left unset and no false
        // zero extent is shown.
        case 53: if (!outline.empty()) sub->SetValueDouble(std::abs(maxX - minX)); break;
        case 54: if (!outline.empty()) sub->SetValueDouble(std::abs(maxY - minY)); break;
        case 55: sub->SetValueDouble(RynexEvaluation::VesselDraftOffset(*object)); break;
        default: break;
        }
    }
}
