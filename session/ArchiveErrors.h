#pragma once
// The failure reports the versioned records of this library send through
// their archive; every one of them throws Kve::IArchiveException.

#include "core/IArchive.h"

#include <string>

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

} // namespace Kve
