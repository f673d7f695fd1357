#pragma once
// The bytes the controller's buffers hold for one record, as the fixtures
// feed them.
#include "layout/ControllerNodeResult.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace DriverTest
{

template <typename Record> std::vector<std::uint8_t> BytesOf(const Record& record)
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

inline std::vector<std::uint8_t> NodeResultBytes(const ControllerNodeResult& result)
{
    std::vector<std::uint8_t> record(kControllerNodeResultSize, 0);
    WriteControllerNodeResult(result, record.data());
    return record;
}

} // namespace DriverTest
