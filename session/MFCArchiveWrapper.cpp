/*
 * Passes strings and raw bytes to the wrapped archive, returning the wrapper for chaining, and
 * reads a bool as one byte, nonzero meaning true.
 */
#include "session/MFCArchiveWrapper.h"

namespace Kve
{

IArchive& MFCArchiveWrapper::WriteString(const std::string& value)
{
    m_archive->WriteString(value);
    return *this;
}

IArchive& MFCArchiveWrapper::WriteBytes(const void* data, std::size_t count)
{
    m_archive->Write(data, count);
    return *this;
}

void MFCArchiveWrapper::ReadBool(bool& value)
{
    std::uint8_t byte = 0;
    *m_archive >> byte;
    value = byte != 0;
}

} // namespace Kve
