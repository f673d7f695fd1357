#pragma once
// The dredging configuration the controller hands to the online programs,
// stored and transported as one fixed little-endian record. The writer
// produces layout version 4 (1700 bytes); versions 1 to 3 are read.

#include "dredging/DredgingSettings.h"

#include <cstddef>
#include <cstdint>

namespace Kve { class ISettingsProvider; }

namespace Kve::Dredging {

class CDredgingSetup
{
public:
    static constexpr std::int32_t kEncodedSize = 1700;

    CDredgingSetup() { Reset(); }
    virtual ~CDredgingSetup() = default;
    CDredgingSetup(const CDredgingSetup&) = default;
    CDredgingSetup& operator=(const CDredgingSetup&) = default;
    bool operator==(const CDredgingSetup& other) const;
    bool operator!=(const CDredgingSetup& other) const { return !(*this == other); }

    void Reset();
    std::int32_t GetEncodedSize() const { return kEncodedSize; }
    /// Writes the version-4 record into `buffer` (at least 1700 bytes).
    bool Encode(std::uint8_t* buffer) const;
    /// Reads a record of version 1 to 4 from `size` bytes. False (defaults
    /// kept) for another version or fewer bytes than the version's layout.
    bool Decode(const std::uint8_t* data, std::size_t size);
    /// Reads "Dredging Setup Size" and "Dredging Setup"; false when either
    /// read fails (the set-up is then unchanged) or the record is refused.
    bool Load(ISettingsProvider& settings);
    void Save(ISettingsProvider& settings) const;

    /// The record size of a layout version; 0 for an unknown version.
    static std::size_t RecordSize(std::int32_t version);

    CDredgingDesign design;
    CDredgingProductionSettings production;
    CDredgingEMHoistSettings emHoist;
    CDredgingDumping dumping;
    CDredgingVariousSettings various;
};

} // namespace Kve::Dredging
