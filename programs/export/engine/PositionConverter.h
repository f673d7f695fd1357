#pragma once
// Grid coordinates of recorded geographic positions for the export items.
//
// This is the narrow stand-in for the database's datum transformation: it
// knows the survey projection when the database names a UTM zone (header
// record 16: 1 north, 2 south; record 17: the zone) on WGS 84, and nothing
// else. Without one, grid values stay without data.
#include <memory>

class CHdrList;
class CProjection;
struct sEllipsoid;

class PositionConverter {
 public:
  PositionConverter();
  ~PositionConverter();
  PositionConverter(const PositionConverter&) = delete;
  PositionConverter& operator=(const PositionConverter&) = delete;

  // Sets the projection up from the header list; false when it names none.
  bool Setup(const CHdrList& header);
  void SetUtm(int zone, bool south);
  void Reset();
  bool HasProjection() const { return m_projection != nullptr; }
  int Zone() const { return m_zone; }
  // Latitude and longitude in degrees to easting and northing in metres.
  bool ToGrid(double latitude, double longitude, double& easting, double& northing) const;

 private:
  std::unique_ptr<sEllipsoid> m_ellipsoid;
  std::unique_ptr<CProjection> m_projection;
  int m_zone = 0;
};
