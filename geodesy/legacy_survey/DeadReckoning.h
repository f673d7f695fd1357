#pragma once
// Dead reckoning of a grid position and longitude folding for the record
// transformers.

/// Moves (easting, northing) with speed `v`, heading `h` (degrees from
/// north, clockwise) and rate of turn `r` (degrees per second) over `dt`
/// seconds. A constant turn follows its circle: whole turns come back to
/// the start, what remains of the turn moves along the chord of its arc.
/// False, and nothing moved, when dt or v is 0.
bool DeadReckon(double& easting, double& northing, double v, double h, double r, double dt);

/// A longitude in degrees brought into [-180, 180).
double NormaliseLongitude(double value);
double AddToLongitude(double value, double delta);
