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

bool PositionConverter::Wgs84Side(int& side) const {
  if (!HasProjection()) return false;
  side = kWgs84Side;
  if (HasWgs84()) return true;
  // Without a WGS 84 side only a survey on the WGS 84 ellipsoid can take
  // WGS 84 positions as they are.
  const sEllipsoid* e = m_trafo.SurveyEllipsoid();
  side = 0;
  return e && std::abs(e->semiMajor * e->metresPerUnit - 6378137.0) < 1e-3 &&
         std::abs(e->flattening - 1 / 298.257223563) < 1e-12;
}

bool PositionConverter::ToGrid(double latitude, double longitude, double& easting, double& northing) const {
  int source = 0;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !Wgs84Side(source)) return false;
  double point[3] = {latitude, longitude, 0.0};
  if (m_trafo.TransformPoint(point, kGeographicKind, kGridKind, source, 0, false) == kNotAvailable) return false;
  easting = point[0];
  northing = point[1];
  return std::isfinite(easting) && std::isfinite(northing);
}

bool PositionConverter::Wgs84Height(double easting, double northing, double height, double& wgs84Height) const {
  int target = 0;
  if (!std::isfinite(easting) || !std::isfinite(northing) || !std::isfinite(height) || !Wgs84Side(target))
    return false;
  double point[3] = {easting, northing, height};
  if (m_trafo.TransformPoint(point, kGridKind, kGeographicKind, 0, target, false) == kNotAvailable) return false;
  if (!std::isfinite(point[2])) return false;
  wgs84Height = point[2];
  return true;
}
