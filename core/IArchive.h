#pragma once
// The binary archive every serialisable value object writes itself through.
// Values travel little-endian in their machine width (IEEE 754 floats).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace Kve
{

/// Thrown by `IArchive::ReportError`; `what` gives
/// "Kve archive exception: <text> - code: "<code>"".
class IArchiveException : public std::exception
{
public:
    IArchiveException(std::int32_t code, const std::string& text);

    const char* what() const noexcept override { return m_message.c_str(); }
    std::int32_t code() const noexcept { return m_code; }

private:
    std::int32_t m_code;
    std::string m_message;
};

/// Error code of an unreadable stream: a read past the end, or an
/// unsupported version of a stored object.
constexpr std::int32_t ArchiveErrorUnreadable = 7;
/// Error code of a reader that cannot create a contained object.
constexpr std::int32_t ArchiveErrorCannotCreate = 1;

class IArchive
{
public:
    /// uint32 length, then the characters (no terminator).
    virtual IArchive& WriteString(const std::string& value) = 0;
    virtual IArchive& WriteBool(bool value) = 0;
    virtual IArchive& WriteDouble(double value) = 0;
    virtual IArchive& WriteFloat(float value) = 0;
    virtual IArchive& WriteInt64(std::int64_t value) = 0;
    virtual IArchive& WriteUInt64(std::uint64_t value) = 0;
    virtual IArchive& WriteInt32(std::int32_t value) = 0;
    virtual IArchive& WriteUInt32(std::uint32_t value) = 0;
    virtual IArchive& WriteInt16(std::int16_t value) = 0;
    virtual IArchive& WriteUInt16(std::uint16_t value) = 0;
    virtual IArchive& WriteInt8(std::int8_t value) = 0;
    virtual IArchive& WriteUInt8(std::uint8_t value) = 0;
    virtual IArchive& WriteBytes(const void* data, std::size_t count) = 0;

    /// uint32 length, then that many characters (zero bytes are kept).
    virtual void ReadString(std::string& value) = 0;
    virtual void ReadBool(bool& value) = 0;
    virtual void ReadDouble(double& value) = 0;
    virtual void ReadFloat(float& value) = 0;
    virtual void ReadInt64(std::int64_t& value) = 0;
    virtual void ReadUInt64(std::uint64_t& value) = 0;
    virtual void ReadInt32(std::int32_t& value) = 0;
    virtual void ReadUInt32(std::uint32_t& value) = 0;
    virtual void ReadInt16(std::int16_t& value) = 0;
    virtual void ReadUInt16(std::uint16_t& value) = 0;
    virtual void ReadInt8(std::int8_t& value) = 0;
    virtual void ReadUInt8(std::uint8_t& value) = 0;
    virtual void ReadBytes(void* data, std::size_t count) = 0;

    /// Throws `IArchiveException` built from the code and the text; never
    /// returns.
    [[noreturn]] virtual void ReportError(int code, const std::string& text);

protected:
    // Archives are used through references; nobody deletes one through
    // this interface.
    ~IArchive() = default;
};

} // namespace Kve
