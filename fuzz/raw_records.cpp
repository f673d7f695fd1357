// Raw records of block 7 as the evaluating programs take them: the record
// of the kind the first byte picks (in a buffer of its fixed size, as a
// chain reader hands it), its time and total size, its value record and the
// raw record written back from it; an echosounder value also gives depths.

#include "core/CKVETime.h"
#include "fuzz/FuzzInput.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RawRecordConverters.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

using ToValue = void (*)(std::uint8_t*, const std::uint8_t*);
using ToRaw = void (*)(const std::uint8_t*, std::uint8_t*);

struct Converter
{
    std::int32_t rawId;
    ToValue toValue;
    ToRaw toRaw;  // null: no writer of its own
};

void Dgps(std::uint8_t* value, const std::uint8_t* raw)
{
    std::vector<std::uint8_t> back(1024, 0);
    DgpsValueToRaw102(Raw102ToDgpsValue(value, raw), back.data(), value);
}

void Gnss98(std::uint8_t* value, const std::uint8_t* raw)
{
    // The quality record follows the position in the input.
    Raw98ToGnssValue(value, raw, raw + 104);
    std::vector<std::uint8_t> back(1024, 0), quality(kGnssQualitySize, 0), r165(1024, 0);
    GnssValueToRaw98(value, back.data(), quality.data());
    Raw98ToRaw165(raw, raw + 104, r165.data());
    GetSatelliteCount(value);
    GetCode6Value(value);
    for (std::int32_t code = 0; code < 8; ++code)
        GetQualityValue(value, code);
}

void Gnss165(std::uint8_t* value, const std::uint8_t* raw)
{
    Raw165ToGnssValue(value, raw);
    std::vector<std::uint8_t> back(1024, 0), r98(1024, 0), quality(kGnssQualitySize, 0);
    GnssValueToRaw165(value, back.data());
    Raw165ToRaw98(raw, r98.data(), quality.data());
}

const Converter kConverters[] = {
    {83, Raw83ToFixValue, nullptr},
    {216, Raw216ToFixValue, FixValueToRaw216},
    {85, Raw85ToEchosounderValue, EchosounderValueToRaw85},
    {86, Raw86ToUsblValue, UsblValueToRaw86},
    {87, Raw87ToAttitudeValue, AttitudeValueToRaw87},
    {94, Raw94ToObservationValue, ObservationValueToRaw94},
    {96, Raw96ToQualityValue, QualityValueToRaw96},
    {102, Dgps, nullptr},
    {115, Raw115ToEphemerisValue, EphemerisValueToRaw115},
    {116, Raw116ToUtcIonoValue, UtcIonoValueToRaw116},
    {117, Raw117ToMeteoValue, MeteoValueToRaw117},
    {146, Raw146ToP594Value, P594ValueToRaw146},
    {152, Raw152ToLaybackValue, LaybackValueToRaw152},
    {239, Raw239ToRawDataValue, RawDataValueToRaw239},
    {242, Raw242ToPpsValue, PpsValueToRaw242},
    {250, Raw250ToPpsTimetagValue, PpsTimetagValueToRaw250},
    {252, Raw252ToPpsPulseValue, PpsPulseValueToRaw252},
    {98, Gnss98, nullptr},
    {165, Gnss165, nullptr},
};

// Records and value records are at most this long; the buffers are zeroed
// as the callers' are.
constexpr std::size_t kBuffer = 1024;

void Depths(const std::uint8_t* value, std::uint8_t mode)
{
    EchosounderDepthSettings settings;
    settings.draft = 1.5f;
    settings.soundVelocityUsed = 1500.0f;
    settings.soundVelocityMode = static_cast<std::int16_t>(mode % 4);
    settings.fixedSoundVelocity = 1480.0f;
    EchosounderDepths depths;
    ComputeEchosounderDepths(value, &settings, 1490.0, nullptr, 1.0, depths);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Converter& c = kConverters[data[0] % std::size(kConverters)];
    std::vector<std::uint8_t> raw(kBuffer, 0), value(kBuffer, 0), back(kBuffer, 0);
    // A reader hands over the record's fixed size (and a GNSS position its
    // quality record after it); the rest stays zero.
    const std::size_t fixed = static_cast<std::size_t>(std::max(RawRecordFixedSize(c.rawId), 0));
    const std::size_t limit = c.rawId == 98 ? fixed + kGnssQualitySize : fixed;
    std::memcpy(raw.data(), data + 1, std::min({size - 1, limit, kBuffer}));
    (void)RawRecordTime(c.rawId, raw.data());
    (void)RawRecordTotalSize(c.rawId, raw.data());
    c.toValue(value.data(), raw.data());
    if (c.toRaw)
        c.toRaw(value.data(), back.data());
    if (c.rawId == 85)
        Depths(value.data(), size > 1 ? data[1] : 0);
    return 0;
}
