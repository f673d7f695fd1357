#include "dredging/CModelCalcResult.h"

namespace Kve::Dredging {

void CModelCalcResult::GetFootprint(std::int64_t i, double& x, double& y, double& z) const
{
    const sFootPrint f = i >= 0 && static_cast<std::size_t>(i) < footprints.size() ? footprints[i]
                                                                                     : sFootPrint{};
    x = f.x;
    y = f.y;
    z = f.z;
}

bool CModelCalcResult::GetReference(sFootPrint& out) const
{
    if (referenceIndex < 0 || static_cast<std::size_t>(referenceIndex) >= footprints.size())
        return false;
    out = footprints[referenceIndex];
    return true;
}

bool CModelCalcResult::GetReferenceXyz(double& x, double& y, double& z) const
{
    sFootPrint f;
    if (!GetReference(f))
        return false;
    x = f.x;
    y = f.y;
    z = f.z;
    return true;
}

bool CModelCalcResult::GetLowestAndHighest(sFootPrint& lowest, sFootPrint& highest) const
{
    if (!GetReference(lowest))
        return false;
    highest = lowest;
    for (const auto& f : footprints) {
        if (f.z < lowest.z)
            lowest = f;
        if (f.z > highest.z)
            highest = f;
    }
    return true;
}

void CModelCalcResult::Reset()
{
    footprints.clear();
    holdsVolumes = 0;
    referenceIndex = -1;
}

} // namespace Kve::Dredging
