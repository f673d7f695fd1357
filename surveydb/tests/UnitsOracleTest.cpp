// Unit factors of the value unit kinds against GNU units, an independent
// table of unit definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/UnitLibrary.h"
#include "surveydb/UnitKinds.h"
#include "surveydb/tests/TestSupport.h"

namespace {

// One `from` in `to` as GNU units computes it; NaN when units cannot say.
double GnuUnits(const std::string& from, const std::string& to) {
  const std::string out = surveydb_test::RunCommand("units -d 15 -t '" + from + "' '" + to + "' 2>/dev/null");
  char* end = nullptr;
  const double v = std::strtod(out.c_str(), &end);
  return end == out.c_str() ? std::nan("") : v;
}

}  // namespace

TEST(UnitKindFactors, AgreeWithGnuUnits) {
  if (std::system("units -t m ft >/dev/null 2>&1") != 0) FAIL() << "GNU units is not installed; the oracles come with scripts/setup.sh";
  UnitLib::SetUnit(1);  // survey unit metres: lengths and speeds in metres
  struct Case {
    std::int32_t kind;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {1, "ft", "m"},          {4, "gon", "degree"},         {5, "radian", "degree"},
      {6, "arcmin", "degree"}, {7, "arcsec", "degree"},      {32, "microradian", "degree"},
      {22, "km/hr", "m/s"},    {23, "mile/hr", "m/s"},       {24, "knot", "m/s"},
      {28, "atm", "bar"},      {29, "psi", "bar"},           {30, "Pa", "bar"},
      {17, "degree/gregorianyear", "degree/s"},
  };
  for (const Case& c : cases) {
    const double expected = GnuUnits(c.from, c.to);
    ASSERT_FALSE(std::isnan(expected)) << c.from;
    EXPECT_NEAR(UnitKindFactor(c.kind) / expected, 1.0, 1e-7) << c.from << " in " << c.to;
  }

  // US survey feet as the survey unit: a metre is 3937/1200 of them.
  UnitLib::SetUnit(3);
  EXPECT_NEAR(UnitKindFactor(0) / GnuUnits("m", "surveyfoot"), 1.0, 1e-12);
  EXPECT_NEAR(UnitKindFactor(0), 3937.0 / 1200.0, 1e-12);
  UnitLib::SetUnit(1);
}
