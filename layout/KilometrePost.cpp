#include "layout/KilometrePost.h"

#include "layout/CRynexItem.h"
#include "platform/UnitLibrary.h"

void SetKilometrePost(CRynexItem& item, double lengthInSurveyUnits)
{
    // The item's factor takes a length in the survey unit to the unit it
    // asks for; with none asked for it is 1, and the value is then the
    // distance in kilometres.
    if (item.property.unitType <= 0)
        item.SetValueDouble(UnitLib::UnitsToMeters(lengthInSurveyUnits) * 0.001);
    else
        item.SetValueDouble(lengthInSurveyUnits);
}
