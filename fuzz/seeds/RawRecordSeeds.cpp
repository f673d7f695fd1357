// Seeds of the raw record target: value records with a time, written to raw
// records by the converters' own writers and read back. The first byte
// picks the converter (its place in the target's table).

#include "fuzz/seeds/Seeds.h"

#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "core/TimeTexts.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RawRecordConverters.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace KveFuzz
{

namespace
{

using ToValue = void (*)(std::uint8_t*, const std::uint8_t*);
using ToRaw = void (*)(const std::uint8_t*, std::uint8_t*);

struct Plan
{
    const char* name;
    int converter;  // the target's table index
    std::int32_t rawId;
    std::size_t timeAt;  // the value's SYSTEMTIME
    ToRaw toRaw;
    ToValue toValue;
};

const CKVETime kTime = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 3723.5});

Seed Write(const Plan& p)
{
    std::vector<std::uint8_t> value(1024, 0), raw(1024, 0), back(1024, 0);
    const SYSTEMTIME st = SystemTimeFromKveTime(kTime);
    std::memcpy(value.data() + p.timeAt, &st, sizeof st);
    const double depth = 12.25;
    if (p.rawId == 85)
        std::memcpy(value.data() + 40, &depth, 8);
    p.toRaw(value.data(), raw.data());
    p.toValue(back.data(), raw.data());
    Require(std::fabs(RawRecordTime(p.rawId, raw.data()).TotalSeconds() - kTime.TotalSeconds()) < 1e-3 &&
                std::memcmp(back.data() + p.timeAt, &st, sizeof st) == 0,
            p.name);
    const auto size = static_cast<std::size_t>(RawRecordFixedSize(p.rawId));
    return {p.name, std::string(1, static_cast<char>(p.converter)) + std::string(raw.begin(), raw.begin() + size)};
}

} // namespace

std::vector<Seed> RawRecordSeeds()
{
    const Plan plans[] = {
        {"fix-216", 1, 216, 0, FixValueToRaw216, Raw216ToFixValue},
        {"echosounder-85", 2, 85, 2, EchosounderValueToRaw85, Raw85ToEchosounderValue},
        {"observation-94", 5, 94, 0, ObservationValueToRaw94, Raw94ToObservationValue},
        {"layback-152", 12, 152, 0, LaybackValueToRaw152, Raw152ToLaybackValue},
        {"pps-pulse-252", 16, 252, 24, PpsPulseValueToRaw252, Raw252ToPpsPulseValue},
    };
    std::vector<Seed> seeds;
    for (const Plan& p : plans)
        seeds.push_back(Write(p));
    return seeds;
}

} // namespace KveFuzz
