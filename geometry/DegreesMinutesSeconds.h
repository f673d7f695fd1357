#pragma once
// Splitting decimal degrees into degrees, minutes and seconds and back.

#include <string>

/// Degrees, whole minutes and seconds of |value|; the hemisphere letter
/// ("N"/"S" for a latitude, "E"/"W" otherwise, the first for value >= 0) is
/// written and returned. Outputs may be null.
std::string SplitDegreesDms(double value, bool isLatitude, int* degrees, int* minutes,
                            double* seconds, std::string* letter);
/// Degrees and decimal minutes of |value|, with the letter as above.
std::string SplitDegreesDm(double value, bool isLatitude, int* degrees, double* minutes,
                           std::string* letter);
/// Signed decimal degrees; the letters s, S, w and W make it negative.
double JoinDmsDegrees(int degrees, int minutes, double seconds, const std::string& letter);
