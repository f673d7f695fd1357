#pragma once
// Settings of the archive-based model stored whole in database blocks:
// ADCP settings (41), monitoring settings (42) and tide settings (44). The
// payload is exactly the object's byte-vector archive form.
#include "session/AdcpRecords.h"

class CKVEFile;
namespace Kve::Monitor {
class CMonitorSettingsCollection;
}
namespace Kve::Tides {
class CTideSettingsContainer;
}

constexpr std::int32_t kAdcpSettingsBlock = 41;
constexpr std::int32_t kMonitorSettingsBlock = 42;
constexpr std::int32_t kTideSettingsBlock = 44;

// Writers: false (nothing written) when the object cannot be serialised or
// the file is not open.
bool WriteAdcpSettingsBlock(CKVEFile& file, const Kve::Adcp::AdcpSettingsMap& settings);
bool WriteMonitorSettingsBlock(CKVEFile& file, const Kve::Monitor::CMonitorSettingsCollection& collection);
bool WriteTideSettingsBlock(CKVEFile& file, const Kve::Tides::CTideSettingsContainer& container);

// Readers find their block; false when it is missing, damaged or cannot be
// deserialised. A missing or damaged block leaves the object untouched.
bool ReadAdcpSettingsBlock(CKVEFile& file, Kve::Adcp::AdcpSettingsMap& settings);
bool ReadMonitorSettingsBlock(CKVEFile& file, Kve::Monitor::CMonitorSettingsCollection& collection);
bool ReadTideSettingsBlock(CKVEFile& file, Kve::Tides::CTideSettingsContainer& container);
