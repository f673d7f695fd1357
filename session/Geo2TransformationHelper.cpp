#include "session/Geo2TransformationHelper.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/wkt/wkt_builder.h"

#include <cmath>
#include <exception>

namespace Kve
{

namespace
{
// Grid points of the survey datum (with a local grid where there is one)
// in its own unit, and an ellipsoidal height.
constexpr geo2::coordinate_kind kSurveyGrid = 0x801C;
constexpr double kDegreesPerRadian = 57.29577951308232;
} // namespace

Geo2TransformationHelper::Geo2TransformationHelper(const std::string& coordinateSystemText)
    : m_text(coordinateSystemText)
{
    try
    {
        geo2::coordinate_manager manager;
        geo2::wkt::wkt_builder builder;
        if (!builder.read_string(m_text, manager, true))
            return;
        auto transform = std::make_unique<geo2::coordinate_transform>();
        transform->append_manager(manager);
        if (!transform->set_wgs84_geographic_to_grid())
            return;
        // A datum the text links to WGS 84 by nothing (no TOWGS84, no
        // transformation) gets WGS 84 added with a null shift: a guess that
        // puts the lines metres to hundreds of metres off. No helper then.
        if (transform->selected_manager() &&
            transform->selected_manager()->reference_kind() == geo2::reference_kinds::added_wgs84)
            return;
        m_transform = std::move(transform);
    }
    catch (const std::exception&)
    {
        // An unreadable text leaves the helper without a transform.
        m_transform.reset();
    }
}

Geo2TransformationHelper::~Geo2TransformationHelper() = default;

bool Geo2TransformationHelper::IsValid() const
{
    return m_transform && m_transform->is_valid() && m_transform->selected_manager();
}

ITransformationHelper::Inverse Geo2TransformationHelper::GetInverse(double x1, double y1, double x2, double y2) const
{
    if (!IsValid())
        return {};
    const auto [distance, azimuth] =
        m_transform->selected_manager()->survey_geodesic_inverse({x1, y1, 0.0}, {x2, y2, 0.0}, kSurveyGrid);
    if (std::isnan(distance) || std::isnan(azimuth))
        return {};
    return {distance, azimuth * kDegreesPerRadian};
}

double Geo2TransformationHelper::GetConvergence(double x, double y) const
{
    if (!IsValid())
        return 0.0;
    return m_transform->selected_manager()->convergence_at({x, y, 0.0}, kSurveyGrid) * kDegreesPerRadian;
}

std::optional<ITransformationHelper::Point> Geo2TransformationHelper::ToGrid(const Point& wgs84) const
{
    if (!IsValid())
        return std::nullopt;
    const auto grid = m_transform->transform_point_source({wgs84.X, wgs84.Y, wgs84.Height});
    if (!m_transform->selected_manager()->target_coordinate().is_valid())
        return std::nullopt;
    return Point{grid.x, grid.y, grid.z};
}

} // namespace Kve
