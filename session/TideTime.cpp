#include "session/TideTime.h"

namespace Kve::Tides
{

void ReadTimePair(Kve::IArchive& archive, CKVETime& time)
{
    std::int32_t day = 0;
    double seconds = 0.0;
    archive.ReadInt32(day);
    archive.ReadDouble(seconds);
    if (seconds == -1.0)
        time.SetInvalid();
    else
        time.SetFromTimeRecord(TimeRecord{day, 0, seconds});
}

void WriteTimePair(Kve::IArchive& archive, const CKVETime& time)
{
    archive.WriteInt32(time.Day()).WriteDouble(time.Seconds());
}

} // namespace Kve::Tides
