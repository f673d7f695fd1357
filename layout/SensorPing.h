#pragma once
// One ping of a multi-valued sensor as the evaluators read it: a fixed
// header followed by a counted array of fixed-size entries. A multibeam
// ping has an 80-byte header (beam count at 76) and 48-byte beams; an ADCP
// ping a 60-byte header (cell count at 52) and 120-byte cells. The online
// buffers hold pings in this form, and a recorded ping carries it behind
// its 32-byte record head.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SensorPingForm
{
    std::size_t headerSize;
    std::size_t countAt;
    std::size_t entrySize;
};

inline constexpr SensorPingForm kMultibeamPingForm{80, 76, 48};
inline constexpr SensorPingForm kAdcpPingForm{60, 52, 120};

struct SensorPing
{
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> entries;
    std::int32_t count = 0;

    const std::uint8_t* Entry(std::int32_t index) const
    {
        return entries.data() + static_cast<std::size_t>(index) * entrySize;
    }
    std::size_t entrySize = 0;
};

/// Decodes `size` bytes of a ping of the form. False when the bytes do not
/// hold the header. A count that the bytes cannot hold (or a negative one)
/// is cut to the entries present and written back into the header;
/// `claimed` receives the count the header gave.
bool DecodeSensorPing(const SensorPingForm& form, const std::uint8_t* data, std::size_t size,
                      SensorPing& ping, std::int32_t* claimed = nullptr);

/// A recorded multibeam, multi-transducer (223, 224) or ADCP (263) ping:
/// the ping behind the 32-byte record head, with the record's time (a
/// time record at 8) as the header's time at 2. False when the record is
/// too short.
bool DecodeRecordedPing(const SensorPingForm& form, const std::vector<std::uint8_t>& record,
                        SensorPing& ping, std::int32_t* claimed = nullptr);
