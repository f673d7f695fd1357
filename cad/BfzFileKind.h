#pragma once
// CAD file kinds are single bits; each has its own Bfz file extension.

#include <cstdint>
#include <string>

/// The extension (without dot) of a CAD file kind: 1 "bfzline", 2 "bfzback",
/// 4 "bfzdes", 8 "bfzanno", 16 "bfzvom", 32 "vyxhom", 64 "bfzarea",
/// 128 "bfzcont"; any other value "bfz".
std::string GetBfzFileKindExtension(std::int32_t kind);
