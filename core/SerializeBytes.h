#pragma once
// Round trip of a serialisable object through a byte vector.

#include "core/ISerializable.h"

#include <cstddef>
#include <vector>

namespace Kve
{

/// Clears `bytes`, reserves `reserve` bytes (std::length_error above the
/// largest vector size) and writes the object's current format into it.
/// Returns true; archive exceptions propagate.
bool SerializeToBytes(std::vector<char>& bytes, const ISerializable& object, std::size_t reserve);

/// Reads the object from the start of `bytes`; an empty vector leaves the
/// object untouched. Returns true; archive exceptions propagate.
bool DeserializeFromBytes(ISerializable& object, const std::vector<char>& bytes);

} // namespace Kve
