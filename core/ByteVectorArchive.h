#pragma once
// Archive over a caller's byte vector: writes append at the end, reads
// consume from a position starting at 0. One archive object is used either
// for writing or for reading, never both; one made over a const vector only
// reads.

#include "core/IArchive.h"

#include <cstdint>
#include <vector>

namespace Kve
{

class ByteVectorArchive final : public IArchive
{
public:
    /// The vector is not owned and must outlive the archive.
    explicit ByteVectorArchive(std::vector<char>& bytes) : m_bytes(&bytes), m_source(&bytes) {}
    /// A reading archive: every write throws code 7.
    explicit ByteVectorArchive(const std::vector<char>& bytes) : m_source(&bytes) {}
    /// A reading archive over `size` bytes at `data`, not owned either.
    ByteVectorArchive(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    /// The next `count` bytes in place, consumed; throws as a read past the
    /// end does. Lets lists of fixed-size records be parsed without a copy.
    const char* Consume(std::size_t count)
    {
        CheckAvailable(count);
        const char* p = Data() + m_position;
        m_position += static_cast<std::uint32_t>(count);
        return p;
    }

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

    /// Every read past the end of the vector throws `IArchiveException`
    /// (code 7, "Tried to serialize outside block") and leaves both the
    /// variable and the position unchanged.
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

    std::uint32_t Position() const { return m_position; }

private:
    template <typename T> IArchive& Append(T value);
    template <typename T> void Take(T& value);
    void CheckAvailable(std::size_t count)
    {
        const std::size_t size = m_source ? m_source->size() : m_size;
        if (m_position > size || count > size - m_position)
            ReportError(ArchiveErrorUnreadable, "Tried to serialize outside block");
    }

    const char* Data() const { return m_source ? m_source->data() : m_data; }

    std::vector<char>* m_bytes = nullptr;        // null for a reading archive
    const std::vector<char>* m_source = nullptr; // what reads consume; else m_data
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::uint32_t m_position = 0;
};

} // namespace Kve
