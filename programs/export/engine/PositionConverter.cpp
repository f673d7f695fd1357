#include "programs/export/engine/PositionConverter.h"

#include <cmath>

#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "surveydb/CHdrList.h"

namespace {
constexpr double kDegree = 0.017453292519943295;
}

PositionConverter::PositionConverter()
    : m_ellipsoid(sEllipsoid::FromInverseFlattening("WGS 84", 6378137.0, 0, 298.257223563, 1.0, 1.0)) {}

PositionConverter::~PositionConverter() = default;

void PositionConverter::Reset() {
  m_projection.reset();
  m_zone = 0;
}

bool PositionConverter::Setup(const CHdrList& header) {
  Reset();
  const sHdrEntry* kind = header.FindEntry(16, 1);
  const sHdrEntry* zone = header.FindEntry(17, 1);
  if (!kind || !zone) return false;
  const std::int32_t k = FieldOrZero<std::int32_t>(*kind, 0);
  const std::int32_t z = FieldOrZero<std::int32_t>(*zone, 0);
  if ((k != 1 && k != 2) || z < 1 || z > 60) return false;
  SetUtm(z, k == 2);
  return true;
}

void PositionConverter::SetUtm(int zone, bool south) {
  const ProjectionParameters p = {0, (zone * 6.0 - 183.0) * kDegree, 500000, south ? 10000000.0 : 0.0,
                                  0.9996, 0, 0};
  m_projection = CreateProjectionWithoutGrid(south ? 2 : 1, 0, p, {}, m_ellipsoid.get());
  m_zone = m_projection ? zone : 0;
}

bool PositionConverter::ToGrid(double latitude, double longitude, double& easting, double& northing) const {
  if (!m_projection || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  sGeoPoint geo(m_ellipsoid.get());
  geo.Set(latitude * kDegree, longitude * kDegree, 0);
  sGridPoint grid(m_projection.get());
  m_projection->Forward(geo, grid);
  easting = grid.easting;
  northing = grid.northing;
  return std::isfinite(easting) && std::isfinite(northing);
}
