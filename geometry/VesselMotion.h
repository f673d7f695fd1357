#pragma once
// Closest approach, bow crossing and motion prediction of vessels on the
// sphere. Positions in degrees, distances in nautical miles, speeds in
// knots (times returned in seconds) unless stated; courses in degrees.

/// Closest approach of the own vessel (P1, speed, course) to a fixed point.
void ClosestApproachToPoint(double lat1, double lon1, double speed, double course, double lat2,
                            double lon2, double* distance, double* time, double* lat,
                            double* lon);
/// Closest approach of two moving vessels; the position returned is the
/// own vessel's.
void ClosestApproachMoving(double lat1, double lon1, double speed1, double course1, double lat2,
                           double lon2, double speed2, double course2, double* distance,
                           double* time, double* lat, double* lon);
/// Where a target crossing the own track passes relative to the own vessel:
/// range ahead of the bow, 0 alongside, negative astern; time -1 and range 0
/// when it never crosses.
void BowCrossingRange(double bowLat, double bowLon, double sternLat, double sternLon, double speed,
                      double course, double targetLat, double targetLon, double targetSpeed,
                      double targetCourse, double* range, double* time);
/// Position and heading after `time` seconds of a turn at `rate` degrees
/// per minute, and the turn's centre.
void PredictTurn(double time, double lat, double lon, double heading, double course, double speed,
                 double rate, double* latOut, double* lonOut, double* headingOut,
                 double* centreLat, double* centreLon);
/// Moves `time` seconds with constant acceleration (speed in m/s, metres);
/// false when the distance would be negative.
bool AdvanceWithAcceleration(double time, double* lat, double* lon, double* value, double* course,
                             double* speed, double valueRate, double acceleration,
                             double courseRate);
/// Moves a vessel with heading (radians), surge and sway (m/s) and rate of
/// turn (rad/s), all with constant accelerations, for `time` seconds along
/// the clothoid the motion describes; the state advances.
void PredictClothoidMotion(double time, double* lat, double* lon, double* heading,
                           double* surgeSpeed, double* swaySpeed, double* rateOfTurn,
                           double surgeAcceleration, double swayAcceleration,
                           double turnAcceleration);
