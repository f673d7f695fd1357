// Times at the edges of the day through the time setter and every time
// format: a time held outside [0, 86400) prints as the instant it is, a
// leap second keeps 23:59:60.x where the format can say it, local time is
// the zone's offset at the record, and ages at 0, at the stale age and
// below 0.
#include "core/LeapSecondTable.h"
#include "core/TimeTexts.h"
#include "layout/CRynexItem.h"
#include "layout/EvaluatorSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace
{

CKVETime Held(std::int32_t day, double seconds) { return CKVETime::FromTimeRecord(TimeRecord{day, 0, seconds}); }

// Every format type (0 and 15 with a few masks) at accuracies 3 and 0.
struct Rendering
{
    int type;
    const char* mask;
    int accuracy;
};

std::vector<Rendering> EveryRendering()
{
    std::vector<Rendering> all;
    for (int accuracy : {3, 0})
    {
        for (int type = 0; type <= 14; ++type)
            all.push_back({type, nullptr, accuracy});
        for (const char* mask : {"%Y-%m-%d %H:%M:%S.%sss", "#W #G", "#M #J #D #S", "#X", "#Y", "%j %a %H%M%S.%ss"})
            all.push_back({CRynexTimeFormat::TypeUserDefined, mask, accuracy});
    }
    return all;
}

// The value text of an item showing `time` by the rendering and the zone.
std::string Text(const Rendering& r, const CKVETime& time, int zone = 0, bool local = false)
{
    CRynexItem item(71);
    CRynexTimeFormat& format = *item.property.timeFormat;
    format.type = r.type;
    format.accuracy = r.accuracy;
    if (r.mask)
        format.SetMask(r.mask);
    format.zone = zone;
    format.userOffset = -5400.0;
    if (local)
        format.flags = CRynexTimeFormat::FlagLocal;
    item.SetValueTime(time);
    return item.GetValueText();
}

// TZ for the length of a test, the old zone back afterwards.
class Zone
{
public:
    explicit Zone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

constexpr std::int32_t kLeapDay = 57753; // 2016-12-31, ends in 23:59:60

} // namespace

// 2026-12-26 (MJD 61400) ends no leap second; 2026-12-27 starts GPS week
// 2451. Latency corrections and controllers hold such times as the next
// day minus a little, as 86400.0, or as the day before plus more than a day.
TEST(TimeEdges, TimesHeldOutsideTheDayPrintAsTheirInstant)
{
    struct Case
    {
        CKVETime held, normal;
    };
    const Case cases[] = {
        {Held(61401, -0.12), Held(61400, 86399.88)},
        {Held(61400, 86400.0), Held(61401, 0.0)},
        {Held(61400, 86401.5), Held(61401, 1.5)},
        {Held(61399, 2 * 86400.0 + 3723.25), Held(61401, 3723.25)},
    };
    int compared = 0;
    for (const Case& c : cases)
        for (const Rendering& r : EveryRendering())
            for (int zone : {0, 2, -5, 14, 15})
            {
                const std::string want = Text(r, c.normal, zone);
                EXPECT_EQ(Text(r, c.held, zone), want)
                    << "type " << r.type << " mask " << (r.mask ? r.mask : "") << " accuracy " << r.accuracy
                    << " zone " << zone << " held " << c.held.Day() << " " << c.held.Seconds();
                ++compared;
            }
    EXPECT_GT(compared, 500);
    // The faults as the report saw them.
    const Rendering ud{15, "%Y-%m-%d %H:%M:%S.%sss", 3};
    EXPECT_EQ(Text(ud, Held(61401, -0.12)), "2026-12-26 23:59:59.880");
    EXPECT_EQ(Text({4, nullptr, 3}, Held(61401, -0.12)), "23:59:59.880");
    EXPECT_EQ(Text({9, nullptr, 3}, Held(61401, -0.12)), "360");
    EXPECT_EQ(Text({15, "#W #G", 3}, Held(61400, 86400.0)), "2451 0");
    EXPECT_EQ(Text({4, nullptr, 3}, Held(61400, 86401.5)), "00:00:01.500");
}

TEST(TimeEdges, ALeapSecondKeepsItsSecondAndFraction)
{
    if (!Kve::EndsInLeapSecond(kLeapDay))
        GTEST_SKIP() << "the system's time-zone data lists no leap second at the end of 2016";
    EXPECT_FALSE(Kve::EndsInLeapSecond(kLeapDay - 1));
    EXPECT_TRUE(Kve::EndsInLeapSecond(57203)); // 2015-06-30
    EXPECT_EQ(Kve::LeapSecondsBefore(kLeapDay + 1) - Kve::LeapSecondsBefore(kLeapDay), 1);
    const CKVETime leap = Held(kLeapDay, 86400.1);
    struct Case
    {
        Rendering rendering;
        const char* text;
    };
    const Case cases[] = {
        {{4, nullptr, 3}, "23:59:60.100"},
        {{3, nullptr, 3}, "23:59:60.10"},
        {{11, nullptr, 3}, "235960.10"},
        {{13, nullptr, 3}, "2016:12:31:23:59:60.10"},
        {{14, nullptr, 3}, "2016:366:23:59:60.10"},
        {{12, nullptr, 3}, "20161231235960100"},
        {{9, nullptr, 3}, "366"},
        {{15, "%Y-%m-%d %H:%M:%S.%sss", 3}, "2016-12-31 23:59:60.100"},
        {{15, "#X", 3}, "2016-12-31T23:59:60.100+00:00"},
        {{15, "#M", 3}, "86400"},
        {{1, nullptr, 0}, "23:59:60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.rendering, leap), c.text) << "type " << c.rendering.type;
    // Rounding on the day's own clock; the same seconds on another day are
    // the next day's.
    EXPECT_EQ(Text({4, nullptr, 3}, Held(kLeapDay, 86399.9996)), "23:59:60.000");
    EXPECT_EQ(Text({4, nullptr, 3}, Held(kLeapDay, 86400.9996)), "00:00:00.000");
    EXPECT_EQ(Text({13, nullptr, 0}, Held(kLeapDay, 86400.6)), "2017:01:01:00:00:00.00");
    EXPECT_EQ(Text({13, nullptr, 0}, Held(kLeapDay, 86400.4)), "2016:12:31:23:59:60.00");
    EXPECT_EQ(Text({13, nullptr, 3}, Held(kLeapDay - 1, 86400.1)), "2016:12:31:00:00:00.10");
    // The true interval: 23:59:60.8 lies 0.2 s before the next midnight,
    // and the leap second orders between its neighbours.
    EXPECT_NEAR(CKVETime::Difference(Held(kLeapDay + 1, 0.0), Held(kLeapDay, 86400.8)), 0.2, 1e-9);
    EXPECT_NEAR(CKVETime::Difference(Held(kLeapDay + 1, 0.1), Held(kLeapDay, 86399.9)), 1.2, 1e-9);
    EXPECT_LT(Held(kLeapDay, 86400.1), Held(kLeapDay + 1, 0.1));
    EXPECT_LT(Held(kLeapDay, 86399.9), Held(kLeapDay, 86400.1));
}

// Berlin leaves summer time on 2026-10-25 at 01:00 UTC; New York on
// 2026-11-01 at 06:00 UTC. Whatever the day of the run, each record gets
// the offset that held at its instant.
TEST(TimeEdges, LocalTimeIsTheZoneOffsetAtTheRecord)
{
    struct Case
    {
        const char* zone;
        CKVETime utc;
        const char* local;
    };
    const Case cases[] = {
        {"Europe/Berlin", CKVETime::FromDateTime(2026, 10, 25, 0, 0, 0.0), "25.10.2026 02:00:00"},
        {"Europe/Berlin", CKVETime::FromDateTime(2026, 10, 25, 0, 59, 59.5), "25.10.2026 02:59:59"},
        {"Europe/Berlin", CKVETime::FromDateTime(2026, 10, 25, 1, 0, 0.0), "25.10.2026 02:00:00"},
        {"Europe/Berlin", CKVETime::FromDateTime(2026, 7, 1, 12, 0, 0.0), "01.07.2026 14:00:00"},
        {"Europe/Berlin", CKVETime::FromDateTime(2026, 12, 31, 23, 30, 0.0), "01.01.2027 00:30:00"},
        {"America/New_York", CKVETime::FromDateTime(2026, 11, 1, 4, 0, 0.0), "01.11.2026 00:00:00"},
        {"America/New_York", CKVETime::FromDateTime(2026, 11, 1, 6, 0, 0.0), "01.11.2026 01:00:00"},
        {"America/New_York", CKVETime::FromDateTime(2026, 3, 8, 7, 0, 0.0), "08.03.2026 03:00:00"},
        {"America/New_York", Held(61345, -0.5), "31.10.2026 19:59:59"},
    };
    for (const Case& c : cases)
    {
        Zone zone(c.zone);
        CRynexItem item(71);
        item.property.timeFormat->type = CRynexTimeFormat::TypeUserDefined;
        item.property.timeFormat->SetMask("%d.%m.%Y %H:%M:%S");
        item.property.timeFormat->flags = CRynexTimeFormat::FlagLocal;
        item.SetValueTime(c.utc);
        EXPECT_EQ(item.GetValueText(), c.local) << c.zone << " " << c.utc.ToSimpleString();
        EXPECT_EQ(item.property.valueKind, 8);
    }
}

TEST(TimeEdges, AgesAtZeroAtTheStaleAgeAndBelowZero)
{
    // A record time read back through its calendar fields lies a few 1e-16 s
    // off: its age of 0 prints as 0.000, never -0.000.
    // Every 50 ms of a day; the few whose two sums differ in the last bit
    // are the ones that printed "-0.000".
    int differing = 0;
    CRynexItem age(174);
    age.property.nrFormat->type = CRynexNrFormat::TypeDecimals3;
    for (int second = 0; second < 86400; ++second)
        for (int ms = 0; ms < 1000; ms += 50)
        {
            const CKVETime record =
                CKVETime::FromDateTime(2026, 12, 17, second / 3600, second / 60 % 60, second % 60 + ms / 1000.0);
            const CKVETime fix = CKVETime::FromTimeRecord(TimeRecordFromSystemTime(SystemTimeFromKveTime(record)));
            if (record.Seconds() == fix.Seconds())
                continue;
            ++differing;
            RynexEvaluation::SetAge(age, RynexEvaluation::SecondsBetween(record, fix));
            EXPECT_EQ(age.GetValueText(), "0.000") << second << " " << ms;
            RynexEvaluation::SetAge(age, RynexEvaluation::SecondsBetween(fix, record));
            EXPECT_EQ(age.GetValueText(), "0.000") << second << " " << ms;
        }
    EXPECT_GT(differing, 0);
    // An age equal to the stale age, however its seconds were summed, is
    // not stale; a millisecond more is.
    struct Case
    {
        CKVETime reference, record;
        double staleAge;
        bool stale;
    };
    const Case cases[] = {
        {Held(61391, 36000.3), Held(61391, 36000.0), 0.3, false},
        {Held(61391, 36001.1), Held(61391, 36000.0), 1.1, false},
        {Held(61392, 0.1), Held(61391, 86399.8), 0.3, false},
        {Held(61391, 43200.7), Held(61391, 43200.0), 0.7, false},
        {Held(61391, 43201.9), Held(61391, 43200.0), 1.9, false},
        {Held(61391, 43201.901), Held(61391, 43200.0), 1.9, true},
    };
    for (const Case& c : cases)
    {
        CRynexItem item(246);
        item.SetViewFlags(0x111);
        item.property.staleAge = c.staleAge;
        EXPECT_EQ(item.UpdateStale(RynexEvaluation::SecondsBetween(c.reference, c.record), true), c.stale)
            << c.staleAge;
        EXPECT_EQ(item.UpdateStale(CKVETime::Difference(c.reference, c.record)), c.stale) << c.staleAge;
    }
    // The live programs' clock behind its record (stepped back): stale
    // there; the export's record after its trigger is not.
    CRynexItem item(246);
    item.SetViewFlags(0x111);
    item.property.staleAge = 2;
    EXPECT_TRUE(item.UpdateStale(-20.0, true));
    EXPECT_TRUE(item.property.viewProperty->staleShown);
    EXPECT_FALSE(item.UpdateStale(-0.4, false));
    EXPECT_FALSE(item.UpdateStale(0.0, true));
}
