/*
 * Checks how numbers become text and how many decimals the balanced, fixed and unit based policies
 * give. Small tables pin the decimals, the switch between fixed and scientific notation and the
 * dropping of trailing zeros, mostly right at the magnitudes where the answer changes. A seeded
 * random run then writes 100000 values to a temporary file, has a Python script format them and
 * compares the two texts row by row. The last test ties the policy built from a unit object to the
 * one built from its type and factor.
 */
#include <unistd.h>
#include "geodesy/wkt/precision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2::wkt;

namespace
{
// Unit types of the geodesy units: 1 length, 2 angle, 3 scale, 4 time.
constexpr double kFoot = 0.3048;
// About 0.3048006 m, so close to the foot above that both must give the same 3 decimals.
constexpr double kUsFoot = 1200.0 / 3937.0;
// Angle factors are radians per unit: this is pi / 180, and the arc-second below is a 3600th of
// it.
constexpr double kDegree = 0.017453292519943295;
constexpr double kGrad = 0.015707963267948967;
constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kYear = 31556925.445;
} // namespace

TEST(Precision, BalancedVectors)
{
    // Fixed notation drops trailing zeros, scientific keeps them: 1.5e-10 gives "1.50000000e-10".
    // Rounding comes before the dropping, so 1000.00000000004 at 10 decimals becomes
    // 1000.0000000000 and then "1000".
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1e-17, "0"},
        {-1e-17, "0"},
        {1e-16, "0"},
        {0.5, "0.5"},
        {1.0, "1"},
        {1234.5, "1234.5"},
        {123456.789, "123456.789"},
        {6378137.0, "6378137"},
        {298.257223563, "298.257223563"},
        {1e-5, "0.00001"},
        {9.9e-6, "9.90000000e-06"},
        {1e8, "100000000"},
        {123456789.0, "1.23456789e+08"},
        {-0.25, "-0.25"},
        {1.5e-10, "1.50000000e-10"},
        {100.0, "100"},
        {12.5, "12.5"},
        {1000.00000000004, "1000"},
        {100000.0000004, "100000"},
        {0.1234567890123456, "0.123456789012"},
        {-123456789.0, "-1.23456789e+08"},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(format_number(value, balanced_precision(0)), expected) << value;
        // Two negative arguments must mean the balanced policy with no extra decimals.
        EXPECT_EQ(format_number(value, -1, -1), expected) << value;
    }
}

TEST(Precision, DecimalsTableRowsAndBounds)
{
    const balanced_precision p(0);
    // From 1 up a bound belongs to the range below it: 1000.0 still has 10 decimals, 1000.1 has 6.
    // At 1e-5 it is the other way round, the bound already has the 12 of the range above.
    const std::pair<double, std::int32_t> rows[] = {
        {1e-16, 12},  {2e-16, 8},  {9.99e-6, 8}, {1e-5, 12},    {1.0, 12}, {1.0000001, 10},
        {1000.0, 10}, {1000.1, 6}, {1e5, 6},     {100000.5, 4}, {1e8, 4},  {100000001, 8},
    };
    for (const auto& [m, decimals] : rows)
        EXPECT_EQ(p.decimals(m), decimals) << m;
    // Extra decimals add to the table's count, 12 + 3 = 15; a negative extra counts as 0 and takes
    // nothing away.
    EXPECT_EQ(balanced_precision(3).decimals(1.0), 15);
    EXPECT_EQ(balanced_precision(-4).decimals(1.0), 12);
    EXPECT_EQ(balanced_precision(-4).extra_decimals(), 0);

    // The magnitude decides, not the sign, so a small negative value is scientific too.
    const number_format small = p.notation_for(-9.9e-6);
    EXPECT_EQ(small.decimals, 8);
    EXPECT_EQ(small.notation, number_notation::scientific);
    const number_format zero = p.notation_for(1e-17);
    EXPECT_EQ(zero.decimals, 0);
    EXPECT_EQ(zero.notation, number_notation::fixed);
    // A fixed count of decimals does not force fixed notation: 2e9 is above 1e8.
    EXPECT_EQ(fixed_precision(3).notation_for(2e9).notation, number_notation::scientific);
}

TEST(Precision, FixedAndSecondForm)
{
    const fixed_precision three(3);
    EXPECT_EQ(format_number(2.0, three), "2");
    EXPECT_EQ(format_number(2.0004, three), "2");
    EXPECT_EQ(format_number(2.0006, three), "2.001");
    EXPECT_EQ(format_number(3e-6, three), "3.000e-06");
    // A first count of 0 or more fixes the decimals and the extra 5 is ignored; with -1 the
    // balanced table gives 10 for this value, and the extra adds to that.
    EXPECT_EQ(format_number(1.23456, 2, 5), "1.23");
    EXPECT_EQ(format_number(1.23456789012345, -1, -4), "1.2345678901");
    EXPECT_EQ(format_number(1.23456789012345, -1, 2), "1.234567890123");
    // A negative count writes no decimals.
    EXPECT_EQ(format_number(2.6, fixed_precision(-2)), "3");
}

TEST(Precision, UnitBasedDecimals)
{
    // A bigger unit needs more decimals for the same resolution: the metre has 4, the kilometre 4
    // + 3 = 7. Types 11 and 14 must answer as 1 and 4 do.
    const struct
    {
        const char* unit;
        std::int32_t type;
        double factor;
        std::int32_t decimals;
    } units[] = {
        {"metre", 1, 1.0, 4},        {"kilometre", 1, 1000.0, 7},
        {"foot", 1, kFoot, 3},       {"US survey foot", 1, kUsFoot, 3},
        {"radian", 2, 1.0, 10},      {"degree", 2, kDegree, 9},
        {"grad", 2, kGrad, 9},       {"arc-second", 2, kArcSecond, 5},
        {"unity", 3, 1.0, 10},       {"parts per million", 3, 1e-6, 4},
        {"second", 4, 1.0, 6},       {"year", 4, kYear, 13},
        {"length (11)", 11, 1.0, 4}, {"time (14)", 14, 1.0, 6},
    };
    for (const auto& u : units)
    {
        EXPECT_EQ(unit_based_precision(u.type, u.factor).decimals(5.0), u.decimals) << u.unit;
        // With a unit type the magnitude plays no part: 5e7 gets the decimals of 5.0, plus the 2
        // extra.
        EXPECT_EQ(unit_based_precision(u.type, u.factor, 2).decimals(5e7), u.decimals + 2)
            << u.unit;
    }
    // No type: balanced, the magnitude decides.
    EXPECT_EQ(unit_based_precision(0, 1.0).decimals(5.0), 10);
    // Type 10 falls back to balanced like type 0: 5e6 lies between 1e5 and 1e8, so 4 + 1 = 5.
    EXPECT_EQ(unit_based_precision(10, 1.0, 1).decimals(5e6), 5);

    EXPECT_EQ(format_number(12.345678, unit_based_precision(1, 1.0)), "12.3457");
    EXPECT_EQ(format_number(4.123456789012, unit_based_precision(2, kDegree)), "4.123456789");
    // The notation still follows the magnitude.
    EXPECT_EQ(format_number(2e-6, unit_based_precision(1, 1.0)), "2.0000e-06");
}

TEST(Precision, AgreesWithPythonOn100000Values)
{
    // The fixed seed makes a failing row come back on the next run with the same standard library.
    std::mt19937_64 random(20261218);
    // Drawing the exponent, not the value, spreads the rows evenly over 40 powers of ten, so the
    // tiny ranges are hit as well.
    std::uniform_real_distribution<double> exponent(-20.0, 20.0);
    std::uniform_int_distribution<int> pick(0, 9);
    const double bounds[] = {1e-16, 1e-5, 1.0, 1000.0, 100000.0, 1e8};
    struct Row
    {
        std::string policy;
        std::string argument;
        double value;
    };
    std::vector<Row> rows;
    rows.reserve(100000);
    while (rows.size() < 100000)
    {
        double v = std::pow(10.0, exponent(random));
        // One row in ten goes to the bounds and one in ten to a half in the fourth decimal,
        // 12.3456 becoming 12.3465, where rounding to 3 decimals is a near tie.
        const int k = pick(random);
        if (k == 0) // the bounds and their neighbours
        {
            const double b = bounds[random() % 6];
            // A third of these rows are the bound itself, the others the very next double below or
            // above, which shows a < swapped for a <=.
            v = random() % 3 == 0 ? b : std::nextafter(b, random() % 2 ? 0.0 : 1e300);
        }
        else if (k == 1) // round numbers and halves
            v = std::round(v * 1000.0) / 1000.0 + 0.0005;
        if (random() % 2)
            v = -v;
        const int policy = static_cast<int>(random() % 4);
        if (policy == 0)
            rows.push_back({"b", std::to_string(random() % 4), v});
        else if (policy == 1)
            rows.push_back({"f", std::to_string(random() % 16), v});
        else if (policy == 2)
            rows.push_back({"u1", "0.3048", v});
        else
            rows.push_back({"u2", "0.017453292519943295", v});
    }

    // The process id keeps test processes running at once from sharing a file.
    const std::string input = ::testing::TempDir() + "wkt_numbers_" + std::to_string(getpid()) + ".txt";
    {
        // The stream lives in its own block so that it is flushed and closed before the script
        // reads the file.
        std::ofstream out(input);
        // 17 significant digits bring a double back exactly, so both sides format the same value.
        out << std::setprecision(17);
        for (const Row& r : rows)
            out << r.policy << ' ' << r.argument << ' ' << r.value << '\n';
    }
    // The shell feeds the input from the file, so this process only reads the pipe and the two
    // cannot block each other.
    const std::string command =
        "/usr/bin/python3 '" KVE_TEST_DATA_DIR "/format_number_oracle.py' < '" + input + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[65536];
    // Reads to the end before pclose, which would otherwise cut off a script still writing.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << "the Python oracle failed";

    std::istringstream lines(output);
    std::string expected;
    int mismatches = 0;
    for (const Row& r : rows)
    {
        // Rows and answers pair up by position alone, so a missing line ends the test.
        ASSERT_TRUE(std::getline(lines, expected));
        std::string actual;
        if (r.policy == "b")
            actual = format_number(r.value, balanced_precision(std::stoi(r.argument)));
        else if (r.policy == "f")
            actual = format_number(r.value, fixed_precision(std::stoi(r.argument)));
        else
            actual = format_number(
                r.value, unit_based_precision(r.policy == "u1" ? 1 : 2, std::stod(r.argument)));
        // Counts all mismatches but prints only the first ten.
        if (actual != expected && ++mismatches <= 10)
            ADD_FAILURE() << r.policy << ' ' << r.argument << ' ' << std::setprecision(17)
                          << r.value << ": " << actual << " != " << expected;
    }
    EXPECT_EQ(mismatches, 0);
    std::remove(input.c_str());
}

TEST(Precision, UnitBasedFromAUnitOfMeasure)
{
    using Kve::geo2::unit_of_measure;
    // The magnitudes lie in three balanced ranges (12, 10 and 4 decimals), so a policy that
    // wrongly ignored or followed the magnitude would differ.
    for (const unit_of_measure& unit :
         {unit_of_measure::foot(), unit_of_measure::degree(), unit_of_measure::second(),
          unit_of_measure(1.0, 0)})
        for (double magnitude : {0.5, 5.0, 5e6})
            EXPECT_EQ(unit_based_precision(unit, 1).decimals(magnitude),
                      unit_based_precision(unit.type(), unit.factor(), 1).decimals(magnitude))
                << unit.name();
}
