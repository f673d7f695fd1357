#pragma once
// A recorded angle corrected by its observation definition, in degrees,
// whichever unit kind the definition names.
#include "surveydb/DefinitionRecords.h"

/// What a value corrected by `observation` is divided by to give degrees,
/// or 0 when the observation is no angle.
double DivisorToDegrees(const sObsDef& observation);

/// What the definition's scale makes of one recorded unit: degrees for
/// an angle, whatever its unit kind; the scale itself for anything else.
double ScaleToDegrees(const sObsDef& observation);

/// `raw` corrected by `observation` (offsets, scale, quadratic term) and,
/// for an angle, brought to degrees.
double CorrectedInDegrees(double raw, const sObsDef& observation);
