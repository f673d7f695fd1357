#pragma once
// Archive over a caller's byte vector: writes append at the end, reads
// consume from a position starting at 0. One archive object is used either
// for writing or for reading, never both.

#include "core/IArchive.h"

#include <cstdint>
#include <vector>

namespace Kve
{

class ByteVectorArchive final : public IArchive
{
public:
    /// The vector is not owned and must outlive the archive.
    explicit ByteVectorArchive(std::vector<char>& bytes) : m_bytes(&bytes) {}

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
    void CheckAvailable(std::size_t count);

    std::vector<char>* m_bytes;
    std::uint32_t m_position = 0;
};

} // namespace Kve
