/*
 * Stores scalars as their raw memory bytes and strings as a 32-bit length plus characters, and
 * reads them back in the same form. Writes funnel into WriteBytes, which appends to the vector;
 * reads funnel into Consume, which checks the bounds and moves the position. Nothing in the data
 * marks a value's type, so a reader must ask for the same types in the same order as the writer.
 */
#include "core/ByteVectorArchive.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "archives store values in little-endian byte order");

namespace Kve
{

template <typename T> IArchive& ByteVectorArchive::Append(T value)
{
    return WriteBytes(&value, sizeof value);
}

// Consume throws before the copy starts, so a failed read leaves `value` as it was.
template <typename T> void ByteVectorArchive::Take(T& value)
{
    std::memcpy(&value, Consume(sizeof value), sizeof value);
}

IArchive& ByteVectorArchive::WriteBytes(const void* data, std::size_t count)
{
    if (!m_bytes)
        ReportError(ArchiveErrorUnreadable, "Tried to write to a record being read");
    // An empty write may come with a null pointer, so no pointer arithmetic is done for it.
    if (count > 0) {
        const char* p = static_cast<const char*>(data);
        m_bytes->insert(m_bytes->end(), p, p + count);
    }
    return *this;
}

// No terminator is stored: "abc" becomes 03 00 00 00 61 62 63.
IArchive& ByteVectorArchive::WriteString(const std::string& value)
{
    WriteUInt32(static_cast<std::uint32_t>(value.size()));
    return WriteBytes(value.data(), value.size());
}

IArchive& ByteVectorArchive::WriteBool(bool value) { return WriteUInt8(value ? 1 : 0); }
IArchive& ByteVectorArchive::WriteDouble(double value) { return Append(value); }
IArchive& ByteVectorArchive::WriteFloat(float value) { return Append(value); }
IArchive& ByteVectorArchive::WriteInt64(std::int64_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteUInt64(std::uint64_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteInt32(std::int32_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteUInt32(std::uint32_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteInt16(std::int16_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteUInt16(std::uint16_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteInt8(std::int8_t value) { return Append(value); }
IArchive& ByteVectorArchive::WriteUInt8(std::uint8_t value) { return Append(value); }

void ByteVectorArchive::ReadBytes(void* data, std::size_t count)
{
    const char* p = Consume(count);
    if (count > 0)
        std::memcpy(data, p, count);
}

void ByteVectorArchive::ReadString(std::string& value)
{
    std::uint32_t length = 0;
    // The position before the length prefix is kept so that a string cut short can be undone as a
    // whole. With a length of 10 and 4 bytes left, the position returns to the prefix, not to the
    // characters. If the prefix itself is short, nothing has moved yet.
    const std::uint32_t start = m_position;
    ReadUInt32(length);
    try {
        CheckAvailable(length);
    } catch (...) {
        m_position = start;
        throw;
    }
    value.assign(Consume(length), length);
}

void ByteVectorArchive::ReadBool(bool& value)
{
    // Reading into a local keeps `value` unchanged when the read throws; a nonzero byte counts as
    // true.
    std::uint8_t byte = 0;
    ReadUInt8(byte);
    value = byte != 0;
}

void ByteVectorArchive::ReadDouble(double& value) { Take(value); }
void ByteVectorArchive::ReadFloat(float& value) { Take(value); }
void ByteVectorArchive::ReadInt64(std::int64_t& value) { Take(value); }
void ByteVectorArchive::ReadUInt64(std::uint64_t& value) { Take(value); }
void ByteVectorArchive::ReadInt32(std::int32_t& value) { Take(value); }
void ByteVectorArchive::ReadUInt32(std::uint32_t& value) { Take(value); }
void ByteVectorArchive::ReadInt16(std::int16_t& value) { Take(value); }
void ByteVectorArchive::ReadUInt16(std::uint16_t& value) { Take(value); }
void ByteVectorArchive::ReadInt8(std::int8_t& value) { Take(value); }
void ByteVectorArchive::ReadUInt8(std::uint8_t& value) { Take(value); }

} // namespace Kve
