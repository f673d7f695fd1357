// Number masks against Python's % operator, which renders printf
// conversions on its own (both sit on the C library's rules).

#include "layout/CRynexNrFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{

const char* const kOracle = R"PY(
import math, re, sys
CONV = re.compile(r'%([-+ #0]*)(\d*)(?:\.(\d*))?(l{0,2})(.)')
def wrap(v):
    return 0 if not math.isfinite(v) else int(math.trunc(v)) % 2**32
def choose(mask, p, integer):
    f = mask.find('f', p); d = mask.find('d', p)
    if f != -1 and (d == -1 or d > f): return 'double'
    if d != -1 and (f == -1 or f > d): return 'int'
    for c in 'Xx':
        i = mask.find(c, p)
        if i != -1 and i - p < 4: return 'uint'
    return 'int' if integer else 'double'
for line in open(sys.argv[1]):
    mask, value, integer = line.rstrip('\n').split('\t')
    v = float(value)
    p = mask.find('%')
    kind = choose(mask, p, integer == '1')
    convs = [m.group(5) for m in CONV.finditer(mask) if m.group(5) != '%']
    fits = {'double': 'eEfFgG', 'int': 'diouxX', 'uint': 'diouxX'}[kind]
    if len(convs) > 3 or any(c not in fits for c in convs):
        print('#error'); continue
    # One 32-bit argument, read as signed by d and i, as unsigned by o u x X.
    u = wrap(v)
    s = u - 2**32 if u >= 2**31 else u
    print(mask % tuple(v if kind == 'double' else (s if c in 'di' else u) for c in convs))
)PY";

struct Sample
{
    std::string mask;
    double value;
    bool integer;
};

std::string RandomConversion(std::mt19937& rng)
{
    static const std::string conversions = "diouxXeEfFgG";
    const char conversion = conversions[rng() % conversions.size()];
    const bool unsignedConversion = std::string("ouxX").find(conversion) != std::string::npos;
    const bool integerConversion = std::string("diouxX").find(conversion) != std::string::npos;
    std::string conversionText = "%";
    for (char flag : std::string("-+ #0"))
    {
        if (rng() % 4 != 0)
            continue;
        if (unsignedConversion && (flag == '+' || flag == ' ' || flag == '#'))
            continue; // C ignores these for unsigned conversions; Python does not
        conversionText += flag;
    }
    if (rng() % 2)
        conversionText += std::to_string(rng() % 14);
    const bool precision = rng() % 2;
    if (precision)
    {
        // Python zero-fills integers even with a precision; C does not.
        if (integerConversion)
            std::erase(conversionText, '0');
        conversionText += "." + std::to_string(rng() % 9);
    }
    if (rng() % 3 == 0 && !integerConversion)
        conversionText += 'l';
    return conversionText + conversion;
}

std::vector<Sample> RandomSamples(int count)
{
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> small(-1000.0, 1000.0);
    std::uniform_real_distribution<double> large(-6e9, 6e9);
    static const char* literals[] = {"", " m", "=", " [kg] ", "N/A ", "(%%) "};
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i)
    {
        Sample s;
        s.mask = literals[rng() % 6];
        const int conversions = 1 + (rng() % 5 == 0 ? rng() % 3 : 0);
        for (int c = 0; c < conversions; ++c)
            s.mask += RandomConversion(rng) + literals[rng() % 6];
        switch (rng() % 4)
        {
        case 0: s.value = large(rng); break;
        case 1: s.value = std::round(small(rng)); break;
        default: s.value = small(rng); break;
        }
        s.integer = rng() % 2;
        samples.push_back(s);
    }
    return samples;
}

// Every sample's mask against the oracle, over a new and over a used text,
// and the decimals types of its value against printf.
void ExpectPythonAgrees(const std::vector<Sample>& samples, int& errors)
{
    const auto dir = std::filesystem::temp_directory_path() / ("kve_layout_oracle_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream script(dir / "oracle.py");
        script << kOracle;
        std::ofstream input(dir / "masks.txt");
        for (const Sample& s : samples)
        {
            char value[64];
            std::snprintf(value, sizeof value, "%.17g", s.value);
            input << s.mask << '\t' << value << '\t' << (s.integer ? 1 : 0) << '\n';
        }
    }
    const std::string command = "/usr/bin/python3 " + (dir / "oracle.py").string() + " " +
                                (dir / "masks.txt").string() + " > " + (dir / "expected.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream expected(dir / "expected.txt");
    errors = 0;
    int mismatches = 0;
    // The export formats every record's number over the text of the last.
    std::string reused = "left from a longer record's text";
    for (const Sample& s : samples)
    {
        std::string line;
        ASSERT_TRUE(std::getline(expected, line));
        CRynexNrFormat format;
        format.type = CRynexNrFormat::TypeUserDefined;
        format.flags = s.integer ? CRynexNrFormat::FlagInteger : 0;
        format.SetMask(s.mask);
        const std::string got = format.Format(s.value);
        errors += got == "#error";
        if (got != line && ++mismatches <= 10)
            ADD_FAILURE() << "mask '" << s.mask << "' value " << s.value << ": got '" << got << "', Python '"
                          << line << "'";
        format.Format(reused, s.value);
        if (reused != got && ++mismatches <= 10)
            ADD_FAILURE() << "mask '" << s.mask << "' value " << s.value << " over a used text: '" << reused << "'";
        // The decimals types, over the same used text, against printf's %.nf.
        for (int decimals = 0; decimals <= 4; ++decimals)
        {
            format.type = CRynexNrFormat::TypeDecimals0 + decimals;
            format.Format(reused, s.value);
            char text[400];
            std::snprintf(text, sizeof text, "%.*f", decimals, s.value);
            if (reused != text && ++mismatches <= 10)
                ADD_FAILURE() << decimals << " decimals of " << s.value << ": '" << reused << "', printf '" << text
                              << "'";
        }
    }
    EXPECT_EQ(mismatches, 0);
    std::filesystem::remove_all(dir);
}

} // namespace

TEST(NrFormatOracle, MasksAgreeWithPython)
{
    int errors = 0;
    ExpectPythonAgrees(RandomSamples(4000), errors);
    EXPECT_LT(errors, 2000) << "the sample should mostly exercise masks that print";
}

// Masks of a single conversion and nothing else take a shorter way; it
// must print what the general one does, and leave every mask that only
// looks like one (a flag, text around it, an "h", a third "l") to it.
TEST(NrFormatOracle, SingleConversionMasksAgreeWithPython)
{
    const char* const masks[] = {"%d",    "%8d",    "%12d",   "%.3d",    "%8.3d",  "%ld",    "%8.3ld",
                                 "%f",    "%.0f",   "%.3lf",  "%10.4f",  "%12.f",  "%.f",    "%512d",
                                 "%9.512f", "%08d", "%-8d",   "%+d",     "% 8.2f", "%8d ",   "x%8d",
                                 "%8",     "%8dd",   "%u"};
    const double values[] = {0.0, -1.0, 7.9, -7.9, 46000060.0, 3e9, -3e9, 123.456789, -0.0004, 1e300};
    std::vector<Sample> samples;
    for (const char* mask : masks)
        for (double value : values)
            samples.push_back({mask, value, false});
    int errors = 0;
    ExpectPythonAgrees(samples, errors);
}

// What the oracle cannot print: fields wider than the format allows are
// refused, "ll" and "h" are C's (checked against snprintf), a third "l" is
// no conversion.
TEST(NrFormatOracle, SingleConversionsBeyondPython)
{
    char shortText[16], longText[16];
    std::snprintf(shortText, sizeof shortText, "%hd", static_cast<short>(70000));
    std::snprintf(longText, sizeof longText, "%8lld", -7LL);
    const struct
    {
        const char* mask;
        double value;
        std::string expected;
    } cases[] = {
        {"%513d", 1.5, "#error"},  {"%999f", 1.5, "#error"},   {"%.513f", 1.5, "#error"},
        {"%8.600f", 1.5, "#error"}, {"%1234d", 1.5, "#error"}, {"%.1234f", 1.5, "#error"},
        {"%8lllf", 1.5, "#error"}, {"%hd", 70000.0, shortText}, {"%8lld", -7.0, longText},
    };
    for (const auto& c : cases)
    {
        CRynexNrFormat format;
        format.type = CRynexNrFormat::TypeUserDefined;
        format.SetMask(c.mask);
        EXPECT_EQ(format.Format(c.value), c.expected) << c.mask;
    }
}
