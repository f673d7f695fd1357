/*
 * Sorts filter lengths into five classes by upper bounds in metres, and turns classes and filter
 * modes into resource texts. Lengths are converted from the survey unit on the way in and back to
 * it on the way out.
 */
#include "surveydb/FilterTexts.h"

#include "platform/ResourceText.h"
#include "platform/UnitLibrary.h"

namespace {

struct ClassFamily {
  double lengths[5];
  double bounds[4];  // upper bounds in metres, inclusive
};
constexpr ClassFamily kNormal{{0.025, 0.075, 0.2, 0.5, 1.5}, {0.05, 0.1375, 0.35, 1.0}};
constexpr ClassFamily kFine{{0.005, 0.02, 0.1, 0.5, 2.5}, {0.0125, 0.060000000000000005, 0.3, 1.5}};

int ClassOf(const ClassFamily& f, double length) {
  // A length of zero or less is put in the middle class, 2.
  if (length <= 0.0) return 2;
  const double metres = UnitLib::UnitsToMeters(length);
  for (int c = 0; c < 4; ++c)
    if (metres <= f.bounds[c]) return c;
  // Bounds are inclusive: in the normal family 0.05 m is class 0, 0.06 m is class 1, and 1.2 m
  // passes the last bound and is class 4.
  return 4;
}

double LengthOf(const ClassFamily& f, int c) {
  return c >= 0 && c <= 4 ? UnitLib::MetersToUnits(f.lengths[c]) : 0.0;
}

}  // namespace

std::string GetFilterModeText(std::int32_t mode) {
  if (mode >= 0 && mode <= 14) return WKJS_GetString(20000 + mode);
  // Mode 15 breaks the sequence: its text is 20016, not 20015.
  if (mode == 15) return WKJS_GetString(20016);
  return {};
}

int GetAccuracyClass(double length) { return ClassOf(kNormal, length); }
double GetAccuracyClassLength(int c) { return LengthOf(kNormal, c); }
int GetFineAccuracyClass(double length) { return ClassOf(kFine, length); }
double GetFineAccuracyClassLength(int c) { return LengthOf(kFine, c); }

std::string GetAccuracyClassText(double length) {
  static constexpr int kIds[] = {20066, 20065, 20063, 20061, 20060};
  // ClassOf returns 0 to 4, so the index fits the table without a check.
  return WKJS_GetString(kIds[GetAccuracyClass(length)]);
}

std::string GetFilterModeAndClassText(std::int32_t mode, double length) {
  return GetFilterModeText(mode) + " - " + GetAccuracyClassText(length);
}
