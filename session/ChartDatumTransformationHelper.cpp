/*
 * Answers inverse, convergence and grid questions by passing them to the borrowed datum
 * definition, each time after checking that it is usable.
 */
#include "session/ChartDatumTransformationHelper.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"

namespace Kve
{

bool ChartDatumTransformationHelper::IsValid() const
{
    return m_definition && m_definition->GetState() != 0;
}

ITransformationHelper::Inverse ChartDatumTransformationHelper::GetInverse(double x1, double y1, double x2,
                                                                          double y2) const
{
    Inverse inverse;
    // GridInverse writes straight into inverse, so a failure returns a fresh value instead of one
    // that may be half filled.
    if (!IsValid() ||
        !m_definition->GridInverse(x1, y1, 0.0, x2, y2, 0.0, m_definition->SurveyIndex(), false, inverse.Distance,
                                   inverse.Azimuth))
        return {};
    return inverse;
}

double ChartDatumTransformationHelper::GetConvergence(double x, double y) const
{
    // A convergence of 0 can also be a real result; IsValid tells the two apart.
    if (!IsValid())
        return 0.0;
    const double point[3] = {x, y, 0.0};
    return m_definition->GetConvergenceAt(point, kGridKind, m_definition->SurveyIndex(), false);
}

std::optional<ITransformationHelper::Point> ChartDatumTransformationHelper::ToGrid(const Point& wgs84) const
{
    if (!IsValid())
        return std::nullopt;
    // The definition's geographic record is latitude first.
    double record[3] = {wgs84.Y, wgs84.X, wgs84.Height};
    // The record is converted in place: latitude, longitude and height go in, grid coordinates and
    // height come out.
    if (m_definition->TransformPoint(record, kGeographicKind, kGridKind, kWgs84Side, 0, false) == kNotAvailable)
        return std::nullopt;
    return Point{record[0], record[1], record[2]};
}

} // namespace Kve
