#pragma once
// Round trip of a serialisable record through a byte vector for the shared
// buffers and database blocks, answering false instead of throwing when the
// archive fails.

#include "core/ISerializable.h"

#include <vector>

namespace Kve
{

/// Appends the record (version hint 0); false when the archive failed.
bool serialize_to_bytes(const ISerializable& object, std::vector<char>& bytes);

/// Reads the record from the start of `bytes`; false when the archive failed
/// (the object then keeps what was read before the failure).
bool deserialize_from_bytes(const std::vector<char>& bytes, ISerializable& object);

} // namespace Kve
