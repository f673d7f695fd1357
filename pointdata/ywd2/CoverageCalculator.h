#pragma once
// Computes the coverage outlines of a point-data file: the two outermost
// beam positions of every ping grow one incremental convex outline per
// system and transducer.

#include "pointdata/ywd2/CYWDCoverageContainer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class IProgress;

namespace Kve::YWD2
{

class CPing;
class CYWD;

struct OutlineVertex
{
    double x = 0;
    double y = 0;
    double angle = 0;
};

class CoverageCalculator
{
public:
    // One incremental convex outline, counter-clockwise around a fixed
    // interior point (the mean of the first three distinct points).
    class CoverageOutline
    {
    public:
        void AddPoint(double x, double y);
        // Vertices in ascending angle.
        std::vector<OutlineVertex> Vertices() const { return {vertices_.begin(), vertices_.end()}; }
        double CentreX() const { return centreX_; }
        double CentreY() const { return centreY_; }

    private:
        struct ByAngle
        {
            bool operator()(const OutlineVertex& a, const OutlineVertex& b) const
            {
                return a.angle < b.angle;
            }
        };
        using Set = std::set<OutlineVertex, ByAngle>;

        OutlineVertex Make(double x, double y) const;
        Set::iterator Next(Set::iterator it);
        Set::iterator Prev(Set::iterator it);

        Set vertices_;
        double centreX_ = 0;
        double centreY_ = 0;
        std::vector<OutlinePoint> firstPoints_;
    };

    using OutlineCallback = std::function<void(Outline& stored)>;

    void AddPing(std::int32_t systemId, std::int32_t transducerId, const CPing& ping);
    void Compute(const CYWD& file, IProgress& progress);
    void StoreInto(CYWDCoverageContainer& container, const OutlineCallback& callback) const;

    const std::map<std::int32_t, std::map<std::int32_t, CoverageOutline>>& Outlines() const
    {
        return outlines_;
    }

private:
    std::map<std::int32_t, std::map<std::int32_t, CoverageOutline>> outlines_;
};

} // namespace Kve::YWD2
