#include "layout/SoundVelocityItems.h"

#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "session/CVelocityProfile.h"

#include <cmath>
#include <limits>

using namespace RynexEvaluation;

void EvaluateSoundVelocityItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                               const RynexNodeResult* result)
{
    MarkNoData(group);
    const Kve::Svp::CVelocityProfile* profile = shared.velocityProfile;
    if (!profile)
        return;
    // The profile record carries no flag of its own for its time or its
    // position: a profile never stamped with a time (time 0) holds neither,
    // its zero latitude and longitude included. A stamped profile's
    // position is as stored, 0 N 0 E as well.
    const bool stamped = profile->GetTime() > 0;
    double easting = 0, northing = 0;
    const bool converted = stamped && shared.datum &&
                           shared.datum->GeographicToGrid(profile->latitude, profile->longitude, easting, northing);
    // No age without a valid reference time or a profile time.
    const double age = stamped && referenceTime.IsValid() ? referenceTime.ToUnixSeconds() - profile->GetTime()
                                                          : std::numeric_limits<double>::quiet_NaN();

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        switch (id)
        {
        case 155: item.SetValueInt(profile->profileId); break;
        case 156:
            if (stamped)
                item.SetValueTime(CKVETime::FromUnixSeconds(profile->GetTime()));
            break;
        case 157:
            if (!std::isnan(age))
                item.SetValueTimeSeconds(age);
            break;
        case 158:
            if (result && converted)
                item.SetValueDouble(std::hypot(result->easting - easting, result->northing - northing));
            break;
        case 159: item.SetValueInt(static_cast<std::int32_t>(profile->Samples().size())); break;
        case 160:
            if (converted)
                item.SetValueDouble(easting);
            break;
        case 161:
            if (converted)
                item.SetValueDouble(northing);
            break;
        case 162:
            if (stamped)
                item.SetValueGeo(profile->latitude);
            break;
        case 163:
            if (stamped)
                item.SetValueGeo(profile->longitude);
            break;
        case 164:
        {
            const int parameter = item.property.parameter;
            if (parameter < 0 || parameter > 5)
                break;
            const double mean = profile->GetColumnStatistic(2u << parameter, 3);
            if (mean != 0)
                item.SetValueDouble(mean);
            break;
        }
        }
    });
    StaleTextStep(group, age);
}

std::optional<double> ProfileVelocityAtDepth(const CRynexShared& shared, double depth)
{
    const Kve::Svp::CVelocityProfile* profile = shared.velocityProfile;
    if (!profile || profile->Samples().empty())
        return std::nullopt;
    return profile->GetVelocityAtDepth(depth);
}
