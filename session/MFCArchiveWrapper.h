#pragma once
// Lets a record that writes itself through Kve::IArchive take part in a
// class-library archive (the session file writes its survey lines this way):
// the values land in the archive in its own encodings, texts as counted
// strings. Stateless; the caller builds one on its stack around a Serialize.
//
// Failures are the class-library archive's: a write while loading raises
// cause readOnly, a read while storing cause writeOnly, a fixed-size read at
// the end cause endOfFile. An unsupported version is reported through
// IArchive::ReportError like every other archive.

#include "core/CArchive.h"

#include "core/IArchive.h"

namespace Kve
{

class MFCArchiveWrapper final : public IArchive
{
public:
    explicit MFCArchiveWrapper(CArchive& archive) : m_archive(&archive) {}

    IArchive& WriteString(const std::string& value) override;
    IArchive& WriteBool(bool value) override { return Put(static_cast<std::uint8_t>(value ? 1 : 0)); }
    IArchive& WriteDouble(double value) override { return Put(value); }
    IArchive& WriteFloat(float value) override { return Put(value); }
    IArchive& WriteInt64(std::int64_t value) override { return Put(value); }
    IArchive& WriteUInt64(std::uint64_t value) override { return Put(value); }
    IArchive& WriteInt32(std::int32_t value) override { return Put(value); }
    IArchive& WriteUInt32(std::uint32_t value) override { return Put(value); }
    IArchive& WriteInt16(std::int16_t value) override { return Put(value); }
    IArchive& WriteUInt16(std::uint16_t value) override { return Put(value); }
    IArchive& WriteInt8(std::int8_t value) override { return Put(value); }
    IArchive& WriteUInt8(std::uint8_t value) override { return Put(value); }
    IArchive& WriteBytes(const void* data, std::size_t count) override;

    void ReadString(std::string& value) override { m_archive->ReadString(value); }
    void ReadBool(bool& value) override;
    void ReadDouble(double& value) override { *m_archive >> value; }
    void ReadFloat(float& value) override { *m_archive >> value; }
    void ReadInt64(std::int64_t& value) override { *m_archive >> value; }
    void ReadUInt64(std::uint64_t& value) override { *m_archive >> value; }
    void ReadInt32(std::int32_t& value) override { *m_archive >> value; }
    void ReadUInt32(std::uint32_t& value) override { *m_archive >> value; }
    void ReadInt16(std::int16_t& value) override { *m_archive >> value; }
    void ReadUInt16(std::uint16_t& value) override { *m_archive >> value; }
    void ReadInt8(std::int8_t& value) override { *m_archive >> value; }
    void ReadUInt8(std::uint8_t& value) override { *m_archive >> value; }
    /// Exactly `count` bytes, or endOfFile as every other fixed-size read:
    /// the interface cannot tell its caller of a short read, and records
    /// read as raw bytes in a counted loop would otherwise run on past the
    /// end of a damaged stream (`ReadAvailable` is the short form).
    void ReadBytes(void* data, std::size_t count) override { m_archive->ReadExactly(data, count); }
    /// The raw read with its count: fewer bytes than asked at the end of the
    /// stream, without an error.
    std::size_t ReadAvailable(void* data, std::size_t count) { return m_archive->Read(data, count); }

private:
    template <class T>
    IArchive& Put(T value)
    {
        *m_archive << value;
        return *this;
    }

    CArchive* m_archive;
};

} // namespace Kve
