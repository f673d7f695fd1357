#include "programs/export/engine/PositionConverter.h"

#include <cmath>

#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "surveydb/CHdrList.h"

PositionConverter::PositionConverter() = default;

PositionConverter::~PositionConverter() = default;

void PositionConverter::Reset() { m_trafo.Clear(); }

bool PositionConverter::Setup(const CHdrList& header, const CSysDefList* systems) {
  Reset();
  CHdrList copy = header;
  LoadFromHeaderList(m_trafo, copy, systems, 0, kWgs84Side, 0);
  return HasProjection();
}

bool PositionConverter::ToGrid(double latitude, double longitude, double& easting, double& northing) const {
  if (!HasProjection() || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  double point[3] = {latitude, longitude, 0.0};
  // Without a WGS 84 side only a survey on the WGS 84 ellipsoid can take
  // GNSS positions as they are.
  int source = kWgs84Side;
  if (!HasWgs84()) {
    const sEllipsoid* e = m_trafo.SurveyEllipsoid();
    const bool wgs84 = e && std::abs(e->semiMajor * e->metresPerUnit - 6378137.0) < 1e-3 &&
                       std::abs(e->flattening - 1 / 298.257223563) < 1e-12;
    if (!wgs84) return false;
    source = 0;
  }
  if (m_trafo.TransformPoint(point, kGeographicKind, kGridKind, source, 0, false) == kNotAvailable) return false;
  easting = point[0];
  northing = point[1];
  return std::isfinite(easting) && std::isfinite(northing);
}
