#pragma once
// Raw records of block 7 <-> value records of the evaluating programs.
//
// Raw records keep times as TimeRecords and start with the link word; value
// records start with the UTC time as a SYSTEMTIME, keep GPS times as
// GpsTimeRecords and widen or narrow some numbers. Every layout is a packed
// little-endian byte image; the functions take byte pointers to records of
// the documented sizes. A to-value function fills only its fields of a
// caller-zeroed value record; a to-raw function zero-fills the raw record
// and gives it the link -1.
//
// Times travel through SYSTEMTIME with whole milliseconds, so a raw record
// survives raw -> value -> raw byte for byte when its times are on whole
// milliseconds (or binary fractions of them).
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Kve::Svp {
class CVelocityProfile;
}

constexpr std::size_t kGnssValueSize = 256;
constexpr std::size_t kGnssQualitySize = 80;

// --- GNSS positions (raw 98: 104 bytes, raw 165: 160 bytes) -----------------
void CompletePositionQuality(std::uint8_t* value, bool withEllipse);
void CompletePositionSigmas(std::uint8_t* value, bool withEllipse);
// The quality codes of the VDOP, HDOP and PDOP, in that order.
inline constexpr std::int32_t kDopCodes[3] = {4, 2, 1};
// The value of the quality slot with `code`; 0 when no slot holds it.
float GetQualityValue(const std::uint8_t* value, std::int32_t code);
// The same, none when no slot holds the code: a DOP the receiver did not send.
std::optional<float> FindQualityValue(const std::uint8_t* value, std::int32_t code);
float GetCode6Value(const std::uint8_t* value);
std::int32_t GetSatelliteCount(const std::uint8_t* value);
void ClearGnssValueQuality(std::uint8_t* value);
std::uint8_t* ClearGnssSigmas(std::uint8_t* value);
void ClearGnssSatellites(std::uint8_t* value);
void ClearQualityCodes(std::uint8_t* value);
// `header` is the GNSS header record payload (at least 588 bytes) or null.
bool InitGnssValue(std::uint8_t* value, const std::uint8_t* header);
bool ApplyGnssHeaderDefaults(std::uint8_t* value, const std::uint8_t* header);

void Raw98ToGnssValue(std::uint8_t* value, const std::uint8_t* raw98, const std::uint8_t* quality);
void GnssValueToRaw98(const std::uint8_t* value, std::uint8_t* raw98, std::uint8_t* quality);
void Raw165ToGnssValue(std::uint8_t* value, const std::uint8_t* raw165);
void GnssValueToRaw165(const std::uint8_t* value, std::uint8_t* raw165);
// The value without its system and GPS time fields (bytes 0-31 are left as
// they were), for a reader that has the record's time already: the two
// calendar conversions cost more than the rest of the value.
void Raw98ToGnssValueUntimed(std::uint8_t* value, const std::uint8_t* raw98, const std::uint8_t* quality);
void Raw165ToGnssValueUntimed(std::uint8_t* value, const std::uint8_t* raw165);
void Raw165ToRaw98(const std::uint8_t* raw165, std::uint8_t* raw98, std::uint8_t* quality);
void Raw98ToRaw165(const std::uint8_t* raw98, const std::uint8_t* quality, std::uint8_t* raw165);

// --- converter pairs -----------------------------------------------------------
void Raw83ToFixValue(std::uint8_t* value, const std::uint8_t* raw);
void Raw216ToFixValue(std::uint8_t* value, const std::uint8_t* raw);
void FixValueToRaw216(const std::uint8_t* value, std::uint8_t* raw);
void Raw85ToEchosounderValue(std::uint8_t* value, const std::uint8_t* raw);
void EchosounderValueToRaw85(const std::uint8_t* value, std::uint8_t* raw);
void Raw86ToUsblValue(std::uint8_t* value, const std::uint8_t* raw);
void UsblValueToRaw86(const std::uint8_t* value, std::uint8_t* raw);
void Raw87ToAttitudeValue(std::uint8_t* value, const std::uint8_t* raw);
// The standard deviation of an attitude value's slot (0 pitch, 1 roll, 2
// heave); none where the sensor gave none (the value's marker -1: a
// deviation is never below 0).
std::optional<float> GetAttitudeQuality(const std::uint8_t* value, int slot);
void AttitudeValueToRaw87(const std::uint8_t* value, std::uint8_t* raw);
void Raw94ToObservationValue(std::uint8_t* value, const std::uint8_t* raw);
void ObservationValueToRaw94(const std::uint8_t* value, std::uint8_t* raw);
void Raw96ToQualityValue(std::uint8_t* value, const std::uint8_t* raw);
void QualityValueToRaw96(const std::uint8_t* value, std::uint8_t* raw);
std::int32_t Raw102ToDgpsValue(std::uint8_t* value, const std::uint8_t* raw);
void DgpsValueToRaw102(std::int32_t kind, std::uint8_t* raw, const std::uint8_t* value);
void Raw115ToEphemerisValue(std::uint8_t* value, const std::uint8_t* raw);
void EphemerisValueToRaw115(const std::uint8_t* value, std::uint8_t* raw);
void Raw116ToUtcIonoValue(std::uint8_t* value, const std::uint8_t* raw);
void UtcIonoValueToRaw116(const std::uint8_t* value, std::uint8_t* raw);
void Raw117ToMeteoValue(std::uint8_t* value, const std::uint8_t* raw);
void MeteoValueToRaw117(const std::uint8_t* value, std::uint8_t* raw);
void Raw146ToP594Value(std::uint8_t* value, const std::uint8_t* raw);
void P594ValueToRaw146(const std::uint8_t* value, std::uint8_t* raw);
void Raw152ToLaybackValue(std::uint8_t* value, const std::uint8_t* raw);
void LaybackValueToRaw152(const std::uint8_t* value, std::uint8_t* raw);
void Raw239ToRawDataValue(std::uint8_t* value, const std::uint8_t* raw);
void RawDataValueToRaw239(const std::uint8_t* value, std::uint8_t* raw);
void Raw242ToPpsValue(std::uint8_t* value, const std::uint8_t* raw);
void PpsValueToRaw242(const std::uint8_t* value, std::uint8_t* raw);
void Raw250ToPpsTimetagValue(std::uint8_t* value, const std::uint8_t* raw);
void PpsTimetagValueToRaw250(const std::uint8_t* value, std::uint8_t* raw);
void Raw252ToPpsPulseValue(std::uint8_t* value, const std::uint8_t* raw);
void PpsPulseValueToRaw252(const std::uint8_t* value, std::uint8_t* raw);

// --- echosounder depths ------------------------------------------------------------
// The settings of an echosounder definition that the depth computation uses.
struct EchosounderDepthSettings {
  float draft = 0.0f;
  float soundVelocityUsed = 0.0f;  // by the sounder
  std::int16_t soundVelocityMode = 0;  // 0 as used, 1 fixed, 2 profile, 3 given
  float fixedSoundVelocity = 0.0f;
};

struct EchosounderDepths {
  double belowTransducer = 0, belowSurface = 0;
  double correctedBelowTransducer = 0, correctedBelowSurface = 0;
  double soundVelocityUsed = 0, actualSoundVelocity = 0, draft = 0;
};

bool ComputeEchosounderDepths(const std::uint8_t* value, const EchosounderDepthSettings* settings,
                              double givenVelocity, const Kve::Svp::CVelocityProfile* profile,
                              double factor, EchosounderDepths& out);

// --- unit scaling ---------------------------------------------------------------------
void ScaleDoubleByUnitKinds(double& value, std::int32_t from, std::int32_t to, int decimals);
void ScaleFloatByUnitKinds(float& value, std::int32_t from, std::int32_t to, int decimals);
void ScalePairByUnitKinds(double* values, std::int32_t from, std::int32_t to, int decimals);
void ScaleTripleByUnitKinds(double* values, std::int32_t from, std::int32_t to, int decimals);
void ScalePositionByUnitKinds(double* values, bool all, std::int32_t from, std::int32_t to,
                              int angleCode, int decimals);

// --- layback records (A 52 bytes, B 72 bytes, C 72 or 36 bytes) --------------------------
void BuildLaybackRecords(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c72,
                         std::uint8_t* header104, std::uint8_t* companion64);
void BuildLaybackRecordsShort(const std::uint8_t* a, const std::uint8_t* b,
                              const std::uint8_t* c36, std::uint8_t* header104,
                              std::uint8_t* companion64);
void SplitLayback(const std::uint8_t* header104, const std::uint8_t* companion64, std::uint8_t* a,
                  std::uint8_t* b, std::uint8_t* c72);
void SplitLaybackShort(const std::uint8_t* header104, const std::uint8_t* companion64,
                       std::uint8_t* a, std::uint8_t* b, std::uint8_t* c36);

// --- record initialisers and offset expanders -------------------------------------------------
void InitRecord56(std::uint8_t* r, std::int32_t first, std::int32_t second);
void ResetRecord56(std::uint8_t* r);
void InitRecord496(std::uint8_t* r, std::int32_t first, std::int32_t second);
void ResetRecord496(std::uint8_t* r);
void InitRecord40(std::uint8_t* r, std::int32_t value);
void ResetRecord40(std::uint8_t* r);
void InitRecord24(std::uint8_t* r, std::int32_t value);
void ResetRecord24(std::uint8_t* r);
void InitRecord232(std::uint8_t* r, std::int32_t first, std::int32_t second, std::uint8_t third);
void ResetRecord232(std::uint8_t* r);
bool InitEchosounderValue(std::uint8_t* value);
bool InitEchosounderValueB(std::uint8_t* value);
bool InitEchosounderValueC(std::uint8_t* value, std::int32_t ignored, std::int32_t n);
void ExpandOffset3(std::int16_t kind, const std::uint8_t* in, std::uint8_t* out);
void ExpandOffset2(std::int16_t kind, const std::uint8_t* in, std::uint8_t* out);
