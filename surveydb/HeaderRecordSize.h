#pragma once
// Payload sizes of the header records a survey database knows.
#include <cstdint>

// Payload size in bytes of a header record id; 0 for ids without a fixed
// size (raw-record ids, unknown ids, 0 and negative ids).
std::int32_t HeaderRecordSize(std::int32_t recordId);
