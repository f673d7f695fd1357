#pragma once
// Grid coordinates of recorded positions for the export items, through the
// database's own datum transformation: the set-up is built from the
// geodetic header records (datums, projection, transformations) of the
// bound database. GNSS positions are WGS 84; they are shifted onto the
// survey datum and projected. Without a usable set-up (no survey datum,
// no projection) grid values stay without data.
#include <cstdint>
#include <memory>
#include <string>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "layout/RynexDatumTrafo.h"

class CChartDatum;
class CHdrList;
class CSysDefList;

class PositionConverter {
 public:
  PositionConverter();
  ~PositionConverter();
  PositionConverter(const PositionConverter&) = delete;
  PositionConverter& operator=(const PositionConverter&) = delete;

  // Sets the transformation up from a copy of the header list (the set-up
  // resolves some records in place); false when it cannot be set up.
  bool Setup(const CHdrList& header, const CSysDefList* systems = nullptr);
  void Reset();
  bool HasProjection() const { return m_trafo.GetState() != 0; }
  // WGS 84 available beside the survey datum.
  bool HasWgs84() const { return m_trafo.GetState() == 2; }
  // The shift between the two runs (a grid that did not open does not).
  bool Wgs84ShiftRuns() const;
  // Whether the survey holds a shift between the two at all (its two datums
  // may be linked by none, or by one of a kind the programs cannot make).
  bool Wgs84ShiftHeld() const { return m_trafo.DatumShift() != nullptr; }
  // Positions the shift had no value for (beyond its grid) since the
  // set-up, and the grid file it reads (empty: none).
  std::uint64_t Wgs84ShiftMisses() const;
  std::string Wgs84ShiftGrid() const;
  // WGS 84 latitude and longitude in degrees to survey easting and northing.
  bool ToGrid(double latitude, double longitude, double& easting, double& northing) const;
  // A geographic position recorded on the datum of index `datum` (a system's
  // datum; 0 the survey's) on the survey datum, or on WGS 84; false where
  // the two datums are not related.
  // The height is in the survey unit, as the shift takes it; `heightOut`,
  // where given, gets the height on the target datum in that unit.
  bool DatumToGeographic(double& latitude, double& longitude, double height, int datum, bool toWgs84,
                         double* heightOut = nullptr) const;
  // Whether the datum index names one of the survey's datums: a record on
  // any other is on no datum the survey can place.
  bool HoldsDatum(int datum) const;
  // The same position as survey easting and northing.
  bool DatumToGrid(double latitude, double longitude, double height, int datum, double& easting,
                   double& northing) const;
  // The WGS 84 ellipsoidal height of a survey grid position with its
  // height; false where WGS 84 is not available.
  bool Wgs84Height(double easting, double northing, double height, double& wgs84Height) const;
  // The layout evaluators' view of the same transformation.
  const IRynexDatum* Datum() const { return HasProjection() ? &m_datum : nullptr; }
  // The chart datum that reduces the evaluators' node heights (the
  // session's; null: none).
  void SetChartDatum(CChartDatum* chart) { m_datum.SetChartDatum(chart); }
  CDatumTrafo& Trafo() { return m_trafo; }

 private:
  // The side WGS 84 positions are on: the WGS 84 side, or the survey's own
  // when it lies on the WGS 84 ellipsoid; false when neither.
  bool Wgs84Side(int& side) const;
  // The side of a datum index: WGS 84's where it is the other side's datum.
  int SideOfDatum(int datum) const;
  bool Convert(double* point, int outKind, int datum, int target) const;

  mutable CDatumTrafo m_trafo;
  RynexDatumTrafo m_datum{m_trafo};
};
