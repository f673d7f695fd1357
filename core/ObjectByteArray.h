#pragma once
// Round trip of a class-library object through a byte array. Unlike the
// byte-vector pair of SerializeBytes.h these catch every failure and answer
// false, because their callers (the shared-memory block writers) report
// a failed block rather than unwind.

#include "core/CObject.h"

namespace Kve
{

/// Replaces `bytes` with the object's stored form. `growStep` is the
/// allocation step of the array while it is written (0: the library's own).
bool SerializeObjectToByteArray(CByteArray& bytes, const CObject& object, int growStep);

/// Reads the object from `bytes`; true at once for an empty array, which
/// leaves the object untouched.
bool DeserializeObjectFromByteArray(CObject& object, const CByteArray& bytes);

} // namespace Kve
