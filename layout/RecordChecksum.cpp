#include "layout/RecordChecksum.h"

#include "core/Checksum.h"

void AppendRecordChecksum(std::int32_t checksumKind, std::string& record)
{
    // The core computes every other kind like NMEA; a layout read from a
    // file may hold any number, and an unknown one must add nothing.
    if (checksumKind < Kve::ChecksumNmea || checksumKind > Kve::ChecksumCrc32)
        return;
    AppendOutputLineChecksum(record, checksumKind);
}
