/*
 * Turns a node-to-node offset given as grid deltas into a frame belonging to the first node, then
 * reads a bearing off the result. FrameDeltas picks one rotation from the heading flags, and
 * FrameAngle takes the rotated x and y. An empty result means that the chosen frame lacks its
 * input, so there is nothing to pass on to FrameAngle.
 */
#include "layout/NodeFrameDeltas.h"

#include "geometry/CRotMat3D.h"
#include "geometry/CSurveyLine.h"
#include "layout/CRynexProperty.h"
#include "layout/EvaluatorSupport.h"
#include "layout/RynexNodeResult.h"

#include <cmath>

namespace RynexEvaluation
{

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
}

std::optional<Kve::Point3D> FrameDeltas(std::uint32_t flags, const RynexNodeResult& first,
                                        std::optional<double> pitch, const CSurveyLine* line,
                                        const Kve::Point3D& deltas)
{
    const double heading = TrueHeading(first) - first.convergence;
    CRotMat3D toFrame;
    // The order decides when several flags are set: MRU wins over COG, COG over line, and line
    // over fixed.
    if (flags & CRynexProperty::FlagHeadingHdgMru)
    {
        if (!pitch)
            return std::nullopt;
        toFrame.SetInverseAttitude(first.roll, *pitch, heading);
    }
    else if (flags & CRynexProperty::FlagHeadingCog)
        toFrame.SetInverseAttitude(0.0, 0.0, first.course);
    else if (flags & CRynexProperty::FlagHeadingLine)
    {
        if (!line || line->GetSectionCount() == 0)
            return std::nullopt;
        // The line keeps its search position in the object.
        CSurveyLine copy = *line;
        toFrame.SetInverseAttitude(0.0, 0.0, copy.GetBearingAt(first.easting, first.northing));
    }
    else if (flags & CRynexProperty::FlagHeadingFixed)
        return std::nullopt;
    else
        toFrame.SetInverseAttitude(0.0, 0.0, heading);
    Kve::Point3D v = deltas;
    toFrame.Rotate(v);
    return v;
}

double FrameAngle(const Kve::Point3D& frame, double convergence, std::uint32_t flags)
{
    // With x as the first argument the angle runs clockwise from the y axis: (1, 0) gives 90, (0,
    // 1) gives 0 and (-1, 0) gives -90.
    return Bearing(std::atan2(frame.x, frame.y) * kDegreesPerRadian, convergence, flags);
}

} // namespace RynexEvaluation
