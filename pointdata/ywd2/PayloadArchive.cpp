/*
 * Implements the typed reads of a read-only archive over a record payload, and refuses every
 * write. All reads come down to Consume, which checks the remaining length before it moves the
 * position, so a failed fixed-size read consumes nothing.
 */
#include "pointdata/ywd2/PayloadArchive.h"

#include "core/LittleEndian.h"

#include <cstring>

namespace Kve::YWD2
{

template <typename T> void PayloadArchive::Take(T& value)
{
    // The size comes from the type of the target variable, so changing that type changes how many
    // bytes are consumed. GetLE decodes them as little-endian.
    value = GetLE<T>(Consume(sizeof value), 0);
}

void PayloadArchive::RefuseWrite()
{
    ReportError(ArchiveErrorUnreadable, "Tried to write to a record being read");
}

// No return statement is needed in these functions: RefuseWrite is declared noreturn and leaves by
// the exception of ReportError.
IArchive& PayloadArchive::WriteString(const std::string&) { RefuseWrite(); }
IArchive& PayloadArchive::WriteBool(bool) { RefuseWrite(); }
IArchive& PayloadArchive::WriteDouble(double) { RefuseWrite(); }
IArchive& PayloadArchive::WriteFloat(float) { RefuseWrite(); }
IArchive& PayloadArchive::WriteInt64(std::int64_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteUInt64(std::uint64_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteInt32(std::int32_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteUInt32(std::uint32_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteInt16(std::int16_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteUInt16(std::uint16_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteInt8(std::int8_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteUInt8(std::uint8_t) { RefuseWrite(); }
IArchive& PayloadArchive::WriteBytes(const void*, std::size_t) { RefuseWrite(); }

void PayloadArchive::ReadString(std::string& value)
{
    // A string takes two reads, the length and the characters. If the length says 10 but 3 bytes
    // remain, the first read has already moved the position by 4, so it is put back to where the
    // string began.
    const std::size_t start = m_position;
    std::uint32_t length = 0;
    ReadUInt32(length);
    try
    {
        const char* p = Consume(length);
        value.assign(p, length);
    }
    catch (...)
    {
        m_position = start;
        throw;
    }
}

void PayloadArchive::ReadBool(bool& value)
{
    std::uint8_t byte = 0;
    ReadUInt8(byte);
    // Any non-zero byte counts as true.
    value = byte != 0;
}

void PayloadArchive::ReadBytes(void* data, std::size_t count)
{
    const char* p = Consume(count);
    // An empty payload may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
        std::memcpy(data, p, count);
}

void PayloadArchive::ReadDouble(double& value) { Take(value); }
void PayloadArchive::ReadFloat(float& value) { Take(value); }
void PayloadArchive::ReadInt64(std::int64_t& value) { Take(value); }
void PayloadArchive::ReadUInt64(std::uint64_t& value) { Take(value); }
void PayloadArchive::ReadInt32(std::int32_t& value) { Take(value); }
void PayloadArchive::ReadUInt32(std::uint32_t& value) { Take(value); }
void PayloadArchive::ReadInt16(std::int16_t& value) { Take(value); }
void PayloadArchive::ReadUInt16(std::uint16_t& value) { Take(value); }
void PayloadArchive::ReadInt8(std::int8_t& value) { Take(value); }
void PayloadArchive::ReadUInt8(std::uint8_t& value) { Take(value); }

} // namespace Kve::YWD2
