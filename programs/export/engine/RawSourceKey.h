#pragma once
// The key of a raw-observation source: export object, item, system,
// observation and node. Looked up once per source and trigger, it is
// compared as five numbers: a text key cost a formatting and an allocation
// per lookup.
#include <array>
#include <cstdint>

using RawSourceKey = std::array<std::int32_t, 5>;
