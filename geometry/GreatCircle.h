#pragma once
// Great-circle navigation on a sphere. Latitudes and longitudes in degrees
// (north and east positive), courses in degrees [0, 360), distances in
// nautical miles taken as minutes of arc (no radius needed). Returned
// longitudes lie in (-180, 180].

void GreatCircleDestination(double lat, double lon, double course, double distance, double* lat2,
                            double* lon2, double* finalCourse);
void GreatCircleDestination(double lat, double lon, double course, double distance, double* lat2,
                            double* lon2);
/// Distance and initial course from P1 to P2 (both 0 for equal points).
void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double* distance,
                        double* course);
void GreatCircleCourses(double lat1, double lon1, double lat2, double lon2, double* distance,
                        double* initialCourse, double* finalCourse);
void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat,
                         double* lon);
/// Where the paths from P1 with course1 and from P2 with course2 meet;
/// false (outputs 0) for coincident, identical or ambiguous paths.
bool GreatCircleIntersection(double lat1, double lon1, double course1, double lat2, double lon2,
                             double course2, double* lat, double* lon);
/// The most northerly or southerly point of the great circle.
void GreatCircleVertex(double lat, double lon, double course, double* vertexLat,
                       double* vertexLon);
void GreatCircleLatitudeAt(double vertexLat, double vertexLon, double lon, double* lat);
/// Of the two longitudes where the circle reaches the latitude, the one
/// nearer the reference; nothing written for an equatorial circle.
void GreatCircleLongitudeAt(double referenceLon, double vertexLat, double vertexLon, double lat,
                            double* lon);
/// Cross-track (positive right of P1 to P2) and along-track distance of P3.
void CrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3,
                        double lon3, double* cross, double* along);
double MeridianOffsetToCrossTrack(double crossingLat, double pointLat, double vertexLat);
void CrossTrackFromVertex(double lat, double lon, double course, double lat3, double lon3,
                          double* cross);
