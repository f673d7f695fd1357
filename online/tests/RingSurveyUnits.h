// What the ring-buffer angle tests share: the survey units they run in and
// an observation definition as the survey's derivation completes it.
#pragma once

#include <cstdint>

#include "surveydb/DefinitionRecords.h"

namespace RingTest {

struct Unit {
  const char* name;
  double metres;
};

inline constexpr Unit kSurveyUnits[] = {{"Meters", 1.0},
                                        {"Feet", 0.3048},
                                        {"US Survey Feet", 1200.0 / 3937.0},
                                        {"Links", 0.201168},
                                        {"Chains", 20.1168}};

// The scale is the unit kind's factor (survey units of a metre for a
// length kind).
inline sObsDef Definition(std::int32_t type, std::int32_t unitKind, double metres, double offset,
                          std::int32_t id = 0) {
  sObsDef d{};
  d.nObsId = id;
  d.nObsType = type;
  d.nUnitKind = unitKind;
  d.dScale = unitKind == 0 ? 1.0 / metres : 1.0;
  d.dOffset1 = offset;
  return d;
}

}  // namespace RingTest
