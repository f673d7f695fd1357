#pragma once
// Header records for the header-list tests: zero-filled at their stored
// size, fields set with Put, added with a link.
#include <cstdint>
#include <vector>

#include "surveydb/CHdrList.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/tests/TestSupport.h"

namespace surveydb_test {

inline std::vector<std::uint8_t> Record(std::int32_t id) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(HeaderRecordSize(id)), 0);
}

inline void Add(CHdrList& h, std::int32_t id, const std::vector<std::uint8_t>& r, std::int32_t link = -1) {
  h.AddRecord(id, static_cast<std::int32_t>(r.size()), r.data(), link);
}

}  // namespace surveydb_test
