#pragma once
// The time pair the tide results store: int32 Modified Julian Day, then
// double seconds of day, without a version of its own.

#include "core/CKVETime.h"
#include "core/IArchive.h"

namespace Kve::Tides
{

/// Reads a time pair; seconds of exactly -1 give the invalid time whatever
/// the day, any other pair is taken as it stands.
void ReadTimePair(Kve::IArchive& archive, CKVETime& time);
/// The same reader under the name the result buffers use.
inline void ReadTideTime(Kve::IArchive& archive, CKVETime& time) { ReadTimePair(archive, time); }
/// Writes the day and the seconds as they are.
void WriteTimePair(Kve::IArchive& archive, const CKVETime& time);

} // namespace Kve::Tides
