#include "layout/SensorPing.h"

#include "core/LittleEndian.h"

#include <cstring>

bool DecodeSensorPing(const SensorPingForm& form, const std::uint8_t* data, std::size_t size,
                      SensorPing& ping, std::int32_t* claimed)
{
    ping.entrySize = form.entrySize;
    if (!data || size < form.headerSize)
        return false;
    ping.header.assign(data, data + form.headerSize);
    const std::int32_t given = Kve::GetLE<std::int32_t>(data, form.countAt);
    if (claimed)
        *claimed = given;
    const std::size_t room = (size - form.headerSize) / form.entrySize;
    ping.count = given < 0                                ? 0
                 : static_cast<std::size_t>(given) > room ? static_cast<std::int32_t>(room)
                                                          : given;
    Kve::PutLE<std::int32_t>(ping.header.data(), form.countAt, ping.count);
    const std::size_t bytes = static_cast<std::size_t>(ping.count) * form.entrySize;
    ping.entries.assign(data + form.headerSize, data + form.headerSize + bytes);
    return true;
}

bool DecodeRecordedPing(const SensorPingForm& form, const std::vector<std::uint8_t>& record,
                        SensorPing& ping, std::int32_t* claimed)
{
    constexpr std::size_t kHead = 32;
    constexpr std::size_t kRecordTimeAt = 8;
    constexpr std::size_t kHeaderTimeAt = 2;
    constexpr std::size_t kTimeSize = 16;
    if (record.size() < kHead ||
        !DecodeSensorPing(form, record.data() + kHead, record.size() - kHead, ping, claimed))
        return false;
    std::memcpy(ping.header.data() + kHeaderTimeAt, record.data() + kRecordTimeAt, kTimeSize);
    return true;
}
