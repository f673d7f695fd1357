// Each format kind an export prints, per value: the C routine the layout
// formats called for it (snprintf of the same conversion, strftime of the
// whole mask after gmtime) against the layout format itself, interleaved in
// one run. "C" times the conversion alone, so C/Layout leaves out the
// parsing and copying around it that the formats did besides: the gain over
// the formats as they were is larger.

#include "core/CKVETime.h"
#include "core/TimeTexts.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/benchmarks/BenchNumberFormat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace
{

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The compiler cannot check a format passed at run time, so callers must match the conversions to
// the argument types themselves. A negative return from snprintf, its sign of an error, yields an
// empty string.
template <typename... Values>
std::string ByC(const char* format, Values... values)
{
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}
#pragma GCC diagnostic pop

// Survey-like values: positions, depths, headings, a step that reaches
// every last digit.
double NextValue(double value) { return value + 0.0012345; }

// Batches of the C routine and of the layout format alternate on the same
// values; the counters give each one's time per value and their ratio.
void Pair(const std::string& kind, std::function<std::string(double)> byC,
          std::function<std::string(double)> byLayout, double start)
{
    // The functions and the start value are captured by copy because the benchmark runs later,
    // after Pair has returned.
    benchmark::RegisterBenchmark(kind.c_str(), [byC, byLayout, start](benchmark::State& state) {
        // The clock is read only twice per 200 values, which keeps its cost small beside the
        // formatting being measured.
        constexpr int kBatch = 200;
        using Clock = std::chrono::steady_clock;
        Clock::duration c{}, layout{};
        double value = start;
        for (auto _ : state)
        {
            // Works on a copy of value, so the C routine and the layout format see the same 200
            // numbers. The step to the next number is timed on both sides alike.
            const auto timed = [&value](const std::function<std::string(double)>& format) {
                double v = value;
                const Clock::time_point begin = Clock::now();
                for (int i = 0; i < kBatch; ++i, v = NextValue(v))
                    benchmark::DoNotOptimize(format(v));
                return Clock::now() - begin;
            };
            // Alternating within one iteration lets slow changes in machine speed fall on both
            // totals.
            c += timed(byC);
            layout += timed(byLayout);
            // Repeats the same additions as the timed loop, so the next batch starts exactly where
            // this one ended, rounding included. This loop is left out of both totals.
            for (int i = 0; i < kBatch; ++i)
                value = NextValue(value);
        }
        const double values = static_cast<double>(state.iterations()) * kBatch;
        state.counters["C_ns"] = std::chrono::duration<double, std::nano>(c).count() / values;
        state.counters["Layout_ns"] = std::chrono::duration<double, std::nano>(layout).count() / values;
        // Above 1 means the layout format is faster: 300 ns against 100 ns gives 3.
        state.counters["C/Layout"] = std::chrono::duration<double>(c) / std::chrono::duration<double>(layout);
    });
}

void NumberPair(const std::string& kind, CRynexNrFormat format, const char* cFormat, int argument)
{
    Pair(
        kind,
        [cFormat, argument](double v) {
            // The argument type must fit the C format: 0 passes the double for conversions such as
            // "%.2lf", other values pass a 32-bit integer for "%d" and "%08X". Passing a double to
            // "%d" would be undefined.
            return argument == 0 ? ByC(cFormat, v) : ByC(cFormat, static_cast<std::int32_t>(v));
        },
        [format](double v) mutable { return format.Format(v); }, 1234.5678);
}

CRynexGeoFormat Geo(int type, bool longitude)
{
    CRynexGeoFormat format;
    format.type = type;
    format.flags = longitude ? CRynexGeoFormat::FlagLongitude : 0;
    return format;
}

void GeoPair(const std::string& kind, int type, std::function<std::string(const CRynexGeoFormat&, double)> byC)
{
    // One format object serves both sides. The C side receives it so that it can take the angle's
    // parts from SplitAngle before printing them.
    const CRynexGeoFormat format = Geo(type, true);
    Pair(
        kind, [format, byC](double v) { return byC(format, v); },
        [format](double v) {
            std::string text;
            format.Format(text, v);
            return text;
        },
        4.2512345678);
}

// What the time formats did for a mask: the millisecond digits through
// snprintf, then gmtime and strftime of the whole mask.
std::string TimeByC(const CKVETime& time, std::string mask)
{
    const SYSTEMTIME t = SystemTimeFromKveTime(time);
    const std::string digits = ByC("%03d", static_cast<int>(t.wMilliseconds));
    // The "%ss" marks must go before strftime runs, as it would read "%s" as a conversion of its
    // own. Two of the three digits are kept without rounding: 45 ms gives "045" and prints "04".
    for (std::size_t at; (at = mask.find("%ss")) != std::string::npos;)
        mask.replace(at, 3, digits.substr(0, 2));
    std::tm fields = Kve::ToTm(t);
    // timegm and gmtime_r both work in UTC, so the round trip does not shift the hour with the
    // machine's time zone.
    const std::time_t seconds = timegm(&fields);
    std::tm broken{};
    gmtime_r(&seconds, &broken);
    char buffer[128];
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, mask.c_str(), &broken));
}

void TimePair(const std::string& kind, int type, const char* mask, std::function<std::string(const CKVETime&)> byC)
{
    CRynexTimeFormat format;
    format.type = type;
    format.mask = mask;
    // One record every 0.1 s through a day and into the next.
    const auto at = [](double v) { return CKVETime::FromUnixSeconds(1798675200.0 + v * 81.0); };
    // The step of 0.0012345 times 81 is 0.0999945 s, so one batch of 200 spans just under 20 s.
    // Building the time from v is timed on both sides and so pulls their ratio slightly towards 1.
    Pair(
        kind, [byC, at](double v) { return byC(at(v)); },
        [format, at](double v) {
            std::string text;
            format.Format(text, at(v));
            return text;
        },
        0.0);
}

// The initialiser runs before main, so the benchmarks are registered by the time the library looks
// for them. The integer exists only to give it a place to run.
const int registered = [] {
    NumberPair("Number/Decimals2", BenchNumberFormat(CRynexNrFormat::TypeDecimals2, ""), "%.2lf", 0);
    NumberPair("Number/Decimals4", BenchNumberFormat(CRynexNrFormat::TypeDecimals4, ""), "%.4lf", 0);
    NumberPair("Number/Mask_10.3f", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%10.3lf m"), "%10.3lf m", 0);
    NumberPair("Number/Mask_e", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%.6e"), "%.6e", 0);
    NumberPair("Number/Mask_g", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%g"), "%g", 0);
    // This and the "%08X" pair pass 1 to get the integer argument. The starting value 1234.5678 is
    // cut to 1234, which C prints as "1234" and "000004D2".
    NumberPair("Number/Mask_d", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%d", true), "%d", 1);
    NumberPair("Number/Mask_08X", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%08X"), "%08X", 1);
    NumberPair("Number/Mask_a", BenchNumberFormat(CRynexNrFormat::TypeUserDefined, "%a"), "%a", 0);

    GeoPair("Geo/DDD", CRynexGeoFormat::TypeDdd, [](const CRynexGeoFormat&, double v) { return ByC("%.9lf", v); });
    // The factor is pi / 180, degrees to radians.
    GeoPair("Geo/Radians", CRynexGeoFormat::TypeRadians,
            [](const CRynexGeoFormat&, double v) { return ByC("%.14f", v * 0.017453292519943295); });
    GeoPair("Geo/NMEA", CRynexGeoFormat::TypeNmea, [](const CRynexGeoFormat& f, double v) {
        const CRynexGeoFormat::Parts p = f.SplitAngle(v, 59.999997);
        // Zero padding keeps the fields at fixed widths with no separator: 4 degrees and
        // 15.0740741 minutes run together as "00415.0740741".
        return ByC("%03d%010.7lf", p.degrees, p.DecimalMinutes()) + ByC(",%c", p.hemisphere);
    });
    GeoPair("Geo/DMS", CRynexGeoFormat::TypeDms, [](const CRynexGeoFormat& f, double v) {
        const CRynexGeoFormat::Parts p = f.SplitAngle(v, 59.999995);
        // The hemisphere comes from a second split with 60.0, so the C side pays for two splits
        // here. Parts of 4, 15 and 4.44444 print as "4;15;04.44444" before the hemisphere.
        return ByC("%d;%.2d;%08.5lf", p.degrees, p.minutes, p.seconds) + f.SplitAngle(v, 60.0).hemisphere;
    });
    GeoPair("Geo/UKOOA", CRynexGeoFormat::TypeUkooa, [](const CRynexGeoFormat& f, double v) {
        const CRynexGeoFormat::Parts p = f.SplitAngle(v, 59.9995);
        // Fixed widths again stand in for separators: 4, 15 and 4.444 print as "0041504.444".
        return ByC("%.3d%.2d%06.3lf", p.degrees, p.minutes, p.seconds) + f.SplitAngle(v, 60.0).hemisphere;
    });
    GeoPair("Geo/UserMask", CRynexGeoFormat::TypeUserDefined, [](const CRynexGeoFormat& f, double v) {
        const CRynexGeoFormat::Parts p = f.SplitAngle(v, 59.995);
        // The degree sign is the single byte 0xB0, not its two-byte UTF-8 form. Degrees are padded
        // with blanks, minutes and seconds with zeros.
        return ByC("%3.0lf", static_cast<double>(p.degrees)) + "\xB0" + ByC("%02.0lf", static_cast<double>(p.minutes)) +
               "'" + ByC("%05.2lf", p.seconds) + "\"" + p.hemisphere;
    });

    TimePair("Time/HMS3", CRynexTimeFormat::TypeHms3, "", [](const CKVETime& t) {
        int y, mo, d, wd, h, mi, s, ms;
        t.ToDateTimeMs(y, mo, d, wd, h, mi, s, ms);
        return ByC("%02d:%02d:%02d.%03d", h, mi, s, ms);
    });
    TimePair("Time/UserMask", CRynexTimeFormat::TypeUserDefined, "%Y-%m-%d %H:%M:%S.%ss",
             [](const CKVETime& t) { return TimeByC(t, "%Y-%m-%d %H:%M:%S.%ss"); });
    TimePair("Time/OGP", CRynexTimeFormat::TypeOgp, "",
             [](const CKVETime& t) { return TimeByC(t, "%Y:%m:%d:%H:%M:%S.%ss"); });
    TimePair("Time/Seconds1970ms", CRynexTimeFormat::TypeMilliseconds1970, "",
             [](const CKVETime& t) { return ByC("%.3lf", t.ToUnixSeconds()); });

    CRynexTextFormat text;
    text.type = CRynexTextFormat::TypeUserDefined;
    text.mask = "[%-12s]";
    // The number is ignored, as the text stays constant; the parameter only fits Pair's signature.
    // Nine characters are padded on the right to twelve inside the brackets.
    Pair(
        "Text/Mask_-12s", [](double) { return ByC("[%-12s]", "SBE Depth"); },
        [text](double) {
            std::string out;
            text.Format(out, "SBE Depth");
            return out;
        },
        0.0);
    return 0;
}();

} // namespace
