#pragma once
// The failure reports the versioned records of this library send through
// their archive; every one of them throws Kve::IArchiveException.

#include "core/IArchive.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Kve
{

/// Code 7 with "Unsupported version in <reader>".
[[noreturn]] inline void ReportUnsupportedVersion(IArchive& archive, const std::string& reader)
{
    const std::string text = "Unsupported version in " + reader;
    archive.ReportError(ArchiveErrorUnreadable, text);
    throw IArchiveException(ArchiveErrorUnreadable, text); // for an archive whose report returns
}

/// Code 7 with the record's bare tag.
[[noreturn]] inline void ReportUnsupportedTag(IArchive& archive, const std::string& tag)
{
    archive.ReportError(ArchiveErrorUnreadable, tag);
    throw IArchiveException(ArchiveErrorUnreadable, tag);
}

/// Code 7 for a stored element count that cannot be right (negative).
[[noreturn]] inline void ReportBadCount(IArchive& archive, const std::string& reader)
{
    const std::string text = "Invalid element count in " + reader;
    archive.ReportError(ArchiveErrorUnreadable, text);
    throw IArchiveException(ArchiveErrorUnreadable, text);
}

/// Reads the 32-bit version a record starts with; only version 1 is known,
/// anything else is code 7 with "Unsupported version in <reader>".
inline void ReadVersionOne(IArchive& archive, std::string_view reader)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version != 1)
        ReportUnsupportedVersion(archive, std::string(reader));
}

/// Reads the one-byte version of a tagged record; only version 1 is known,
/// anything else is code 7 with the bare tag.
inline void ReadTaggedVersionOne(IArchive& archive, std::string_view tag)
{
    std::uint8_t version = 0;
    archive.ReadUInt8(version);
    if (version != 1)
        ReportUnsupportedTag(archive, std::string(tag));
}

} // namespace Kve
