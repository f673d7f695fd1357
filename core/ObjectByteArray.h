#pragma once
// Round trip of a class-library object through a byte array. Unlike the
// byte-vector pair of SerializeBytes.h these catch every failure and answer
// false, because their callers (the shared-memory block writers) report
// a failed block rather than unwind.

#include "core/CObject.h"

namespace Kve
{

/// Replaces `bytes` with the object's stored form. `growStep` was the class
/// library's allocation step while writing; the archive collects the bytes
/// itself, so it has no effect here.
bool SerializeObjectToByteArray(CByteArray& bytes, const CObject& object, int growStep);

/// Reads the object from `bytes`; true at once for an empty array, which
/// leaves the object untouched.
bool DeserializeObjectFromByteArray(CObject& object, const CByteArray& bytes);

} // namespace Kve
