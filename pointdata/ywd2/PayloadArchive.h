#pragma once
// Read-only archive over the bytes of one record payload. Reads behave as
// those of ByteVectorArchive (a read past the end throws code 7 and leaves
// the position unchanged); besides, Consume hands out a bounds-checked run
// of bytes in place, so lists of fixed-size records are parsed straight
// from the payload instead of through a copy.

#include "core/IArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

class PayloadArchive final : public IArchive
{
public:
    /// The bytes are not owned and must outlive the archive.
    explicit PayloadArchive(const std::vector<char>& bytes)
        : m_data(bytes.data()), m_size(bytes.size())
    {
    }

    /// The next `count` bytes, consumed; throws as a read past the end does.
    const char* Consume(std::size_t count)
    {
        CheckAvailable(count);
        const char* p = m_data + m_position;
        m_position += count;
        return p;
    }

    std::size_t Position() const { return m_position; }

    IArchive& WriteString(const std::string& value) override;
    IArchive& WriteBool(bool value) override;
    IArchive& WriteDouble(double value) override;
    IArchive& WriteFloat(float value) override;
    IArchive& WriteInt64(std::int64_t value) override;
    IArchive& WriteUInt64(std::uint64_t value) override;
    IArchive& WriteInt32(std::int32_t value) override;
    IArchive& WriteUInt32(std::uint32_t value) override;
    IArchive& WriteInt16(std::int16_t value) override;
    IArchive& WriteUInt16(std::uint16_t value) override;
    IArchive& WriteInt8(std::int8_t value) override;
    IArchive& WriteUInt8(std::uint8_t value) override;
    IArchive& WriteBytes(const void* data, std::size_t count) override;

    void ReadString(std::string& value) override;
    void ReadBool(bool& value) override;
    void ReadDouble(double& value) override;
    void ReadFloat(float& value) override;
    void ReadInt64(std::int64_t& value) override;
    void ReadUInt64(std::uint64_t& value) override;
    void ReadInt32(std::int32_t& value) override;
    void ReadUInt32(std::uint32_t& value) override;
    void ReadInt16(std::int16_t& value) override;
    void ReadUInt16(std::uint16_t& value) override;
    void ReadInt8(std::int8_t& value) override;
    void ReadUInt8(std::uint8_t& value) override;
    void ReadBytes(void* data, std::size_t count) override;

private:
    template <typename T> void Take(T& value);
    void CheckAvailable(std::size_t count)
    {
        if (count > m_size - m_position)
            ReportError(ArchiveErrorUnreadable, "Tried to serialize outside block");
    }
    [[noreturn]] void RefuseWrite();

    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace Kve::YWD2
