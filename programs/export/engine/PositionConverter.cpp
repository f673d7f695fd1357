/*
 * Converts positions between the survey grid and geographic coordinates through one datum
 * transformation that Setup loads from the header records. Setup has to succeed before the
 * conversions can give results, and Reset clears the transformation again. Datum indexes are first
 * mapped to a side of the transformation, where side 0 is the survey's own. Conversions report
 * failure by returning false, and points that come out as not finite count as failures.
 */
#include "programs/export/engine/PositionConverter.h"

#include <cmath>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/Wgs84Side.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "surveydb/CHdrList.h"

PositionConverter::PositionConverter() = default;

PositionConverter::~PositionConverter() = default;

void PositionConverter::Reset() { m_trafo.Clear(); }

// Success asks just for a projection: a survey without WGS 84 passes too, so HasWgs84 has to be
// asked separately.
bool PositionConverter::Setup(const CHdrList& header, const CSysDefList* systems) {
  Reset();
  CHdrList copy = header;
  LoadFromHeaderList(m_trafo, copy, systems, 0, kWgs84Side, 0);
  return HasProjection();
}

bool PositionConverter::Wgs84ShiftRuns() const {
  const CDatumShift* shift = m_trafo.DatumShift();
  return shift && shift->IsUsable();
}

// 0 means either no missed points or no shift at all; Wgs84ShiftHeld tells the two apart.
std::uint64_t PositionConverter::Wgs84ShiftMisses() const {
  const CDatumShift* shift = m_trafo.DatumShift();
  return shift ? shift->UnshiftedPoints() : 0;
}

std::string PositionConverter::Wgs84ShiftGrid() const {
  const CDatumShift* shift = m_trafo.DatumShift();
  return shift ? shift->GridName() : std::string();
}

bool PositionConverter::Wgs84Side(int& side) const { return Wgs84SideOf(m_trafo, side); }

// Takes the position at height 0. The outputs may be overwritten even when the result is false, so
// use them only on true.
bool PositionConverter::ToGrid(double latitude, double longitude, double& easting, double& northing) const {
  int source = 0;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !Wgs84Side(source)) return false;
  double point[3] = {latitude, longitude, 0.0};
  if (m_trafo.TransformPoint(point, kGeographicKind, kGridKind, source, 0, false) == kNotAvailable) return false;
  easting = point[0];
  northing = point[1];
  return std::isfinite(easting) && std::isfinite(northing);
}

// Runs the opposite way to ToGrid, from grid to geographic, and keeps just the height.
// `wgs84Height` is untouched on false.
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

// A negative index stands for the survey's datum. With survey index 3, other index 5 and WGS 84
// available, 5 gives kWgs84Side, while 3 and -1 give 0. If both indexes are equal, the survey's
// side wins.
int PositionConverter::SideOfDatum(int datum) const {
  if (datum < 0) return 0;
  if (HasWgs84() && datum == m_trafo.OtherIndex() && datum != m_trafo.SurveyIndex()) return kWgs84Side;
  return datum == m_trafo.SurveyIndex() ? 0 : datum;
}

// Changes `point` in place, possibly also on failure, so callers pass a working copy. The input is
// geographic, whatever `outKind` is.
bool PositionConverter::Convert(double* point, int outKind, int datum, int target) const {
  if (!HasProjection() || !std::isfinite(point[0]) || !std::isfinite(point[1])) return false;
  // A missing height does not cost the horizontal position; it is taken as 0.
  if (!std::isfinite(point[2])) point[2] = 0.0;
  if (!HoldsDatum(datum)) return false;
  const int source = SideOfDatum(datum);
  // Already on the wanted side and in the wanted kind, so no transformation is needed.
  if (source == target && outKind == kGeographicKind) return true;
  if (m_trafo.TransformPoint(point, kGeographicKind, outKind, source, target, false) == kNotAvailable) return false;
  return std::isfinite(point[0]) && std::isfinite(point[1]);
}

bool PositionConverter::DatumToGeographic(double& latitude, double& longitude, double height, int datum,
                                          bool toWgs84, double* heightOut) const {
  // Works on copies, so the caller's latitude and longitude change only on success.
  if (!HasProjection() || !HoldsDatum(datum)) return false;
  // The live programs take the same road from a receiver's datum.
  double lat = latitude, lon = longitude, h = height;
  const std::int32_t target = toWgs84 ? IRynexDatum::TargetWgs84 : IRynexDatum::TargetSurvey;
  if (!m_datum.DatumToGeographic(SideOfDatum(datum), target, lat, lon, h)) return false;
  // A height that is not finite is a failure only for callers that asked for the height.
  if (heightOut && !std::isfinite(h)) return false;
  latitude = lat;
  longitude = lon;
  if (heightOut) *heightOut = h;
  return true;
}

// Negative indexes pass because SideOfDatum maps them to the survey's side.
bool PositionConverter::HoldsDatum(int datum) const {
  return datum < 0 || datum == m_trafo.SurveyIndex() || (datum == m_trafo.OtherIndex() && datum >= 0);
}

bool PositionConverter::DatumToGrid(double latitude, double longitude, double height, int datum, double& easting,
                                    double& northing) const {
  double point[3] = {latitude, longitude, height};
  if (!Convert(point, kGridKind, datum, 0)) return false;
  easting = point[0];
  northing = point[1];
  return true;
}
