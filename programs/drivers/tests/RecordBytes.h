#pragma once
// The bytes the controller's buffers hold for one record, as the fixtures
// feed them.
#include "layout/ControllerNodeResult.h"
#include "surveydb/DefinitionRecords.h"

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

/// A system definition; `key1` is its first key, which position systems
/// share with the header list's records.
inline std::vector<std::uint8_t> SystemRecord(std::int32_t id, std::int32_t type, const char* name,
                                              std::int32_t key1 = 0)
{
    sSysDef system{};
    system.nSystemId = id;
    system.nSystemType = type;
    system.nKey1 = key1;
    std::strcpy(system.szName, name);
    return BytesOf(system);
}

/// An observation definition read from the buffer `buffer`, in metres;
/// `slot` is its slot text.
inline sObsDef ObservationRecord(std::int32_t id, std::int32_t systemId, std::int32_t type, const char* buffer,
                                 const char* slot = "")
{
    sObsDef o{};
    o.nObsId = id;
    o.nSystemId = systemId;
    o.nObsType = type;
    std::strcpy(o.szTag1, slot);
    std::strcpy(o.szTag3, buffer);
    return o;
}

} // namespace DriverTest
