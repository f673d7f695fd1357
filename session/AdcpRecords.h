#pragma once
// ADCP results (per ADCP system, from the controller's "ADCP_RESULTS_BUFFER")
// and ADCP settings (the survey database's "ADCP Definitions" block). Both
// are maps of fixed-size little-endian records carried as raw bytes, so the
// record layouts below are the exchanged format; bytes this system does not
// read travel unchanged.
//
// Result record (152 bytes)            Cell record (48 bytes)
//   0 uint8 version (1)                  0 uint8 version (1)
//   2 SYSTEMTIME ping time (16)          4 int32 cell index (from 0)
//  20 int32 result key                   8 double depth
//  24 int32 system id                   16 double direction
//  32 float cell length                 24 double horizontal speed
//  36 int32 cell count                  32 double vertical speed
//  40 int32 ping number                 40 uint8 status
//  48 double easting  56 northing  64 height  72 reference direction
// 112 double average direction  120 average speed  128 int32 average count
//
// Settings record (80 bytes): 0 uint8 version (1), 20 int32 settings key.
//
// Results stream:  int32 1; uint32 n; n x (record, cell count x cell)
// Settings stream: int32 1; uint32 n; n x record, ascending key order

#include "core/IArchive.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace Kve::Adcp
{

/// A fixed-size record of raw little-endian bytes, version byte 1 when fresh.
template <std::size_t Size>
struct RawRecord
{
    RawRecord() { bytes[0] = 1; }

    template <class T>
    T Get(std::size_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    template <class T>
    void Set(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }
    bool operator==(const RawRecord&) const = default;

    std::array<std::uint8_t, Size> bytes{};
};

struct AdcpResultRecord : RawRecord<152>
{
    std::uint8_t Version() const { return bytes[0]; }
    std::int32_t Key() const { return Get<std::int32_t>(20); }
    std::int32_t SystemId() const { return Get<std::int32_t>(24); }
    float CellLength() const { return Get<float>(32); }
    std::int32_t CellCount() const { return Get<std::int32_t>(36); }
    std::int32_t PingNumber() const { return Get<std::int32_t>(40); }
    double Easting() const { return Get<double>(48); }
    double Northing() const { return Get<double>(56); }
    double Height() const { return Get<double>(64); }
    double ReferenceDirection() const { return Get<double>(72); }
    double AverageDirection() const { return Get<double>(112); }
    double AverageSpeed() const { return Get<double>(120); }
    std::int32_t AverageCount() const { return Get<std::int32_t>(128); }
    /// The eight uint16 of the ping time (year, month, day of week, day, hour,
    /// minute, second, milliseconds); year, month and day 0 mean no time.
    std::array<std::uint16_t, 8> PingTimeFields() const { return Get<std::array<std::uint16_t, 8>>(2); }
};

struct AdcpCellRecord : RawRecord<48>
{
    std::int32_t Index() const { return Get<std::int32_t>(4); }
    double Depth() const { return Get<double>(8); }
    double Direction() const { return Get<double>(16); }
    double HorizontalSpeed() const { return Get<double>(24); }
    double VerticalSpeed() const { return Get<double>(32); }
    std::uint8_t Status() const { return bytes[40]; }
};

struct AdcpResultEntry
{
    AdcpResultRecord record;
    std::vector<AdcpCellRecord> cells;
    bool operator==(const AdcpResultEntry&) const = default;
};

struct AdcpSettingsRecord : RawRecord<80>
{
    std::int32_t Key() const { return Get<std::int32_t>(20); }
};

using AdcpResultsMap = std::map<std::int32_t, AdcpResultEntry>;
using AdcpSettingsMap = std::map<std::int32_t, AdcpSettingsRecord>;

class CAdcpResultsSerializer
{
public:
    /// Replaces the map's contents; an entry whose key repeats replaces the
    /// earlier one. A negative cell count is refused; a count larger than the
    /// stored bytes runs out of bytes before it allocates beyond them.
    static void serialize_from(Kve::IArchive& archive, AdcpResultsMap& results);
    /// Version 1; each record's cell count is written as the number of its cells.
    static void serialize_to(Kve::IArchive& archive, const AdcpResultsMap& results);
};

class CAdcpSettingsSerializer
{
public:
    static void serialize_from(Kve::IArchive& archive, AdcpSettingsMap& settings);
    static void serialize_to(Kve::IArchive& archive, const AdcpSettingsMap& settings);
};

} // namespace Kve::Adcp
