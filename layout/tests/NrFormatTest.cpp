/*
 * Checks how CRynexNrFormat turns a number into text: the operators change the value in chain
 * order, then a fixed type, the station notation or a user mask prints it. A value that cannot be
 * computed prints "#invalid", a mask that cannot be applied prints "#error". MIN, MAX, AVE and STD
 * remember earlier values inside the format, so each chain gets a new format and the order of
 * calls decides the result. Expected results are written out, except for the windowed extremes,
 * which are compared with a plain scan.
 */
#include "layout/CRynexNrFormat.h"
#include "core/MessageNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <algorithm>

namespace
{
// The integer flag decides the argument of a mask such as "%i", which has neither a d nor an f:
// with the flag 42.9 prints "42", without it the mask counts as one for a double and gives
// "#error".
CRynexNrFormat MaskFormat(const std::string& mask, bool integer = false)
{
    CRynexNrFormat format;
    format.type = CRynexNrFormat::TypeUserDefined;
    format.SetMask(mask);
    format.flags = integer ? CRynexNrFormat::FlagInteger : 0;
    return format;
}
} // namespace

TEST(NrFormat, MaskLanguage)
{
    struct Case
    {
        const char* mask;
        double value;
        bool integer;
        const char* expected;
    };
    // "#STA" takes kilometres: 1234.5678 km is 1234567.8 m, so 12345 hundreds and 67.80 m, with a
    // decimal for each underscore; only the first "#STA" of a mask is replaced. "#i" and "#I" put
    // a sign in front but leave the number's own, hence "--2.0". For "%d", 3e9 wraps to 3000000000
    // - 4294967296 = -1294967296.
    const Case cases[] = {
        {"%d m", 3.7, false, "3 m"},
        {"%x", 255.9, false, "ff"},
        {"%.1f/%.2f", 1.26, false, "1.3/1.26"},
        {"#i%.1f", -2.0, false, "--2.0"},
        {"#i%.1f", 0.0, false, " 0.0"},
        {"#I%.0f", 3.0, false, "+3"},
        {"#B", 5.9, false, "101"},
        {"#B", 0.0, false, "0"},
        {"#B", -1.0, false, "11111111111111111111111111111111"},
        {"N/A", 7.0, false, "N/A"},
        {"#STA__", 1234.5678, false, "12345+67.80"},
        {"KP #STA_ (#STA)", 1.2345, false, "KP 12+34.5 (#STA)"},
        {"#STA", -0.05, false, "0-50"},
        {"%.2e__", 12345.0, false, "1.23e+04"},
        {"%i", 42.9, true, "42"},
        {"%5.1lf%%", 12.34, false, " 12.3%"},
        // Wrapped modulo 2^32 instead of the undefined conversion.
        {"%d", 3e9, false, "-1294967296"},
        {"%x", -1.0, false, "ffffffff"},
        {"%X", 4294967296.0 + 10, false, "A"},
        {"%d", std::nan(""), false, "0"},
    };
    for (const Case& c : cases)
    {
        CRynexNrFormat format = MaskFormat(c.mask, c.integer);
        EXPECT_EQ(format.Format(c.value), c.expected) << c.mask << " with " << c.value;
    }
}

// One kind of argument, double or integer, is chosen for the whole mask, so "%.1f and %d" cannot
// be served, nor can "%i" without the integer flag. Four conversions are one too many.
TEST(NrFormat, MasksThatCannotBeAppliedGiveError)
{
    // Layout files are outside input: these would read or write memory, or
    // print an argument that was never passed.
    for (const char* mask : {"%s", "%n", "%*d", "%p", "%c", "%5$d", "%d %d %d %d", "%hf", "%Lf", "%i",
                             "%.1f and %d", "abc %", "%9999999d", "%.600f"})
    {
        EXPECT_EQ(MaskFormat(mask).Format(1.0), "#error") << mask;
    }
}

// A new format has type 0 and prints two decimals. Types 1 to 5 print 0 to 4 decimals, and type 6
// is the station notation in whole metres, where 67.8 m becomes 68.
TEST(NrFormat, FixedTypesAndStation)
{
    CRynexNrFormat format;
    EXPECT_EQ(format.Format(2.0 / 3.0), "0.67");
    const std::pair<int, const char*> types[] = {
        {1, "1235"}, {2, "1234.6"}, {3, "1234.57"}, {4, "1234.568"}, {5, "1234.5678"}, {6, "12345+68"},
    };
    for (auto [type, expected] : types)
    {
        format.type = type;
        EXPECT_EQ(format.Format(1234.5678), expected) << type;
    }
}

// Rounding comes before the split is final: 1.2999 km is 12 hundreds and 99.9 m, which would print
// as "12+100" without the carry to "13+00". 1.2994 km has 99.4 m left and stays at "12+99". A
// negative value has the minus sign in front and also in place of the plus.
TEST(NrFormat, StationCarriesMetresThatRoundToHundred)
{
    struct Case
    {
        double km;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {1.2999, 0, "13+00"},   {1.299996, 2, "13+00.00"}, {-1.2999, 0, "-13-00"},
        {1.2345, 1, "12+34.5"}, {-1.2345, 1, "-12-34.5"}, {0.05, 0, "0+50"},
        {1.2994, 0, "12+99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStationText(c.km, c.decimals), c.expected) << c.km << " " << c.decimals;
}

TEST(NrFormat, FailingOperatorsGiveInvalidForEveryType)
{
    const char* chains[] = {"DIV 0", "SQRT", "INV", "MOD 0.5", "ASIN", "ACOS"};
    for (const char* chain : chains)
    {
        for (int type : {1, 3, 6, 7})
        {
            CRynexNrFormat format;
            format.type = type;
            format.SetOperatorText(chain);
            // INV needs 0.0 to fail, as -2.0 has a reciprocal; -2.0 lies outside the domain of
            // SQRT, ASIN and ACOS.
            const double value = std::string(chain) == "INV" ? 0.0 : -2.0;
            EXPECT_EQ(format.Format(value), "#invalid") << chain << " type " << type;
        }
    }
    // The double nearest to pi/2 is not exactly pi/2, so the C library's tangent there is huge but
    // finite. A check for infinity alone would let it through.
    CRynexNrFormat tan;
    tan.SetOperatorText("TAN");
    EXPECT_EQ(tan.Format(std::numbers::pi / 2), "#invalid");
    EXPECT_EQ(tan.Format(0.0), "0.00");
}

TEST(NrFormat, OperatorsApplyInOrder)
{
    struct Case
    {
        const char* chain;
        double in;
        double out;
    };
    // The first two chains hold the same operators in both orders: (3 + 1) * 2 = 8, but 3 * 2 + 1
    // = 7. MOD works on the whole part, so -7.9 counts as -7 and leaves -1, not -1.9. MASK answers
    // 0 or 1 instead of the masked bits: 7 with mask 5 gives 1. ANGLE180 keeps 180 itself and
    // turns 270 into -90.
    const Case cases[] = {
        {"ADD 1,MUL 2", 3, 8},   {"MUL 2,ADD 1", 3, 7},     {"MOD 3", -7.9, -1},   {"MASK 5", 7, 1},
        {"MASK 8", 7, 0},        {"MASK 255", -1, 1},       {"INT", -2.7, -2},     {"POS", -0.1, -1},
        {"ANGLE360", -90, 270},  {"ANGLE180", 270, -90},    {"ANGLE180", 180, 180}, {"SUB 1,ABS", -1, 2},
        {"CUBE,SQRT", 4, 8},     {"DIV 1024,DIV 1024,DIV 1024", 3221225472.0, 3},
    };
    for (const Case& c : cases)
    {
        CRynexNrFormat format;
        format.SetOperatorText(c.chain);
        double out = 0;
        ASSERT_TRUE(format.ApplyOperators(c.in, out)) << c.chain;
        EXPECT_DOUBLE_EQ(out, c.out) << c.chain;
    }
}

TEST(NrFormat, StatisticOperators)
{
    // One format takes all values of a run, so its window fills up from call to call.
    auto run = [](const char* chain, std::initializer_list<double> values) {
        CRynexNrFormat format;
        format.SetOperatorText(chain);
        std::vector<double> outputs;
        for (double v : values)
        {
            double out = 0;
            format.ApplyOperators(v, out);
            outputs.push_back(out);
        }
        return outputs;
    };
    // At the last value the window holds 1, 4 and 7, as the 5 has dropped out. In the next line
    // the 5 leaves a window of two after the second value, and the maximum falls to 4.
    EXPECT_EQ(run("MIN 3", {5, 1, 4, 7}), (std::vector<double>{5, 1, 1, 1}));
    EXPECT_EQ(run("MAX 2", {5, 1, 4, 0}), (std::vector<double>{5, 5, 4, 4}));
    EXPECT_EQ(run("MAX", {5, 1, 4}), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(run("AVE 2", {2, 4, 10}), (std::vector<double>{2, 3, 7}));
    // A single value has no spread and gives 0. For 1 and 3 the deviation with n - 1 in the
    // divisor is the root of 2, which is then scaled by a constant factor.
    const std::vector<double> std = run("STD", {1, 3});
    EXPECT_EQ(std[0], 0.0);
    EXPECT_NEAR(std[1], std::sqrt(2.0) * 1.959963984535437, 1e-12);
}

TEST(NrFormat, OperatorText)
{
    CRynexNrFormat format;
    format.SetOperatorText("ADD 2.5,MUL 1000,MIN 10,ABS");
    ASSERT_EQ(format.operators.size(), 4u);
    EXPECT_EQ(format.GetOperatorText(), "ADD 2.5,MUL 1000,MIN 10,ABS");

    // Parsing takes lower case, extra blanks and empty entries. A second number after the operand
    // is the uid of the item that supplies it, here 7, and the text written back keeps it.
    format.SetOperatorText(" add 2, min 0 ,, div -0.25 7,mask 3.7,frobnicate 3");
    ASSERT_EQ(format.operators.size(), 4u) << "an unknown name adds nothing";
    EXPECT_EQ(format.operators[0].type, CRynexNrFormat::COperator::Add);
    EXPECT_EQ(format.operators[0].operand, 2.0);
    EXPECT_EQ(format.operators[1].type, CRynexNrFormat::COperator::Min);
    EXPECT_EQ(format.operators[1].WindowLength(), 0);
    EXPECT_EQ(format.operators[2].operandItem, 7);
    EXPECT_EQ(format.GetOperatorText(), "ADD 2,MIN 0,DIV -0.25 7,MASK 4");
    EXPECT_EQ(format.operators[2].Describe(true, false), "DIV(-0.25)");
    EXPECT_EQ(format.operators[0].Describe(false, false), "+[2]");
}

TEST(NrFormat, HugeOperatorWindowIsCappedAndReported)
{
    std::vector<std::string> messages;
    auto previous = Kve::SetMessageHandler([&](const std::string& m, const std::string&, int) {
        messages.push_back(m);
        return 1;
    });
    CRynexNrFormat format;
    format.SetOperatorText("MIN 2000000000,MAX -7");
    // The handler refers to the local messages, so it has to be replaced before an ASSERT can
    // leave the test; a later message would otherwise reach a vector that is gone.
    Kve::SetMessageHandler(previous);
    ASSERT_EQ(format.operators.size(), 2u);
    EXPECT_EQ(format.operators[0].WindowLength(), CRynexNrFormat::kMaxWindowLength);
    // A negative window counts by its size, and without a message: the one message is about MIN.
    EXPECT_EQ(format.operators[1].WindowLength(), 7);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("MIN"), std::string::npos);
}

TEST(NrFormat, CopyKeepsRunningState)
{
    CRynexNrFormat format;
    format.SetOperatorText("MAX 3");
    format.Format(9);
    CRynexNrFormat copy = format;
    // The 9 seen by the original is still in the copy's window of three, so 1 prints as "9.00".
    // After that two of the three places are filled, which Describe shows as "2/3".
    EXPECT_EQ(copy.Format(1), "9.00");
    EXPECT_EQ(copy.operators[0].Describe(true, true), "MAX(2/3)");
}

TEST(NrFormat, TypeNamesAndChoices)
{
    CRynexNrFormat format;
    format.SetTypeByShortName("s+o");
    EXPECT_EQ(format.type, 6);
    format.SetTypeByShortName("ud");
    EXPECT_EQ(format.type, 7);
    format.SetTypeByShortName("nonsense");
    EXPECT_EQ(format.type, 0);
    std::vector<std::string> names;
    std::vector<int> values;
    // The same two vectors serve all three calls, which must replace their contents: a call that
    // appended would break the count of 25 names.
    GetNrFormatTypeChoices(421, names, values);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 7, 6}));
    GetNrFormatTypeChoices(60, names, values);
    EXPECT_EQ(values.back(), 7);
    GetOperatorChoices(true, names, values);
    EXPECT_EQ(names.size(), 25u);
    EXPECT_EQ(names.front(), "ADD");
    EXPECT_EQ(names.back(), "STD");
}

TEST(NrFormat, WindowedExtremesMatchAScanOfTheLastValues)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> values(-100, 100);
    for (const char* chain : {"MIN 7", "MAX 7", "MIN 1", "MAX 300"})
    {
        CRynexNrFormat format;
        format.SetOperatorText(chain);
        const bool maximum = chain[1] == 'A';
        const std::size_t window = static_cast<std::size_t>(format.operators[0].WindowLength());
        std::vector<double> seen;
        for (int i = 0; i < 2000; ++i)
        {
            // Repeated values exercise the ties.
            const double v = i % 5 == 0 && !seen.empty() ? seen.back() : std::round(values(rng));
            seen.push_back(v);
            double out = 0;
            format.ApplyOperators(v, out);
            // While fewer values than the window have been seen, the scan covers them all.
            const auto first = seen.end() - static_cast<std::ptrdiff_t>(std::min(window, seen.size()));
            const double expected = maximum ? *std::max_element(first, seen.end()) : *std::min_element(first, seen.end());
            ASSERT_EQ(out, expected) << chain << " at " << i;
            if (i == 1000)
            {
                CRynexNrFormat copy = format; // a copy carries on from the same state
                double copied = 0;
                copy.ApplyOperators(v, copied);
                format.ApplyOperators(v, out);
                // The format has now taken v twice, so the reference must hold it twice as well,
                // or the scan would run one value behind from here on.
                seen.push_back(v);
                ASSERT_EQ(copied, out);
            }
        }
    }
}
