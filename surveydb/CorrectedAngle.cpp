#include "surveydb/CorrectedAngle.h"

#include "surveydb/CObsDefList.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

// The definition's scale brings a recorded value to the internal base, and
// every angle kind is based on degrees, the unit the items show angles in.
// An angle whose definition names a length kind (the databases recorded in
// metres hold unit kind 0 for attitude and gyro observations) was recorded
// in degrees all the same: its scale carries the length factor of the
// survey unit, which is undone here.
double DivisorToDegrees(const sObsDef& observation)
{
    const std::int32_t kind = observation.nUnitKind;
    if (kind >= 3 && kind <= 7)
        return 1.0;
    if (IsAngleUnitKind(ObservationUnitKind(observation.nObsType)) && IsLengthUnitKind(kind))
        return UnitKindFactor(kind);
    return 0.0;
}

double ScaleToDegrees(const sObsDef& observation)
{
    const double divisor = DivisorToDegrees(observation);
    return divisor != 0.0 ? observation.dScale / divisor : observation.dScale;
}

double CorrectedInDegrees(double raw, const sObsDef& observation)
{
    const double value = CorrectObservationValue(raw, &observation);
    const double divisor = DivisorToDegrees(observation);
    return divisor != 0.0 ? value / divisor : value;
}
