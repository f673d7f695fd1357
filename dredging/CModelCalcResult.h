#pragma once
// A set of footprints (measured points or volume shares) with a reference
// footprint: the input of the design calculator and the output of the head model.

#include "core/CObject.h"

#include <cstdint>
#include <vector>

namespace Kve::Dredging {

struct sFootPrint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
static_assert(sizeof(sFootPrint) == 24);

class CModelCalcResult : public CObject
{
public:
    /// Nothing of the result is stored.
    void Serialize(CArchive&) override {}

    /// Zeros when `i` is outside the footprints.
    void GetFootprint(std::int64_t i, double& x, double& y, double& z) const;
    /// False when there are no footprints or the reference index is none or past the end.
    bool GetReference(sFootPrint& out) const;
    bool GetReferenceXyz(double& x, double& y, double& z) const;
    /// Both start at the reference footprint; false without one.
    bool GetLowestAndHighest(sFootPrint& lowest, sFootPrint& highest) const;
    void Reset();

    std::vector<sFootPrint> footprints;
    std::int32_t holdsVolumes = 0;
    std::int32_t referenceIndex = -1;
};

} // namespace Kve::Dredging
