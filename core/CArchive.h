#pragma once
// The class-library archive the older documents (project settings file,
// session file) are written with: a byte stream of little-endian values and
// counted strings, loaded or stored as a whole. Failures are reported with
// the archive exception causes the documents' readers rely on.

#include "platform/CFileException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// A failure while reading or writing an archive. `m_cause` is one of the
/// enum values below; `m_strFileName` names the archive's file.
class CArchiveException : public std::runtime_error
{
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    CArchiveException(int cause, std::string fileName);

    int m_cause;
    std::string m_strFileName;
};

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1
    };

    /// A storing archive that collects its bytes in memory.
    explicit CArchive(std::string fileName = {});
    /// A loading archive over `bytes`.
    CArchive(std::vector<std::uint8_t> bytes, std::string fileName);

    /// A loading archive over the whole file; CFileException when it cannot be read.
    static CArchive FromFile(const std::filesystem::path& path);

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    std::size_t GetPosition() const { return m_position; }

    /// Writes the stored bytes beside `path`, syncs and renames them over it.
    /// CFileException on failure; the old file is then left as it was.
    void SaveToFile(const std::filesystem::path& path) const;

    /// Appends raw bytes; readOnly when loading.
    void Write(const void* data, std::size_t count);
    /// Reads up to `count` bytes and answers how many were read; writeOnly when storing.
    std::size_t Read(void* data, std::size_t count);

    template <class T>
        requires std::is_arithmetic_v<T>
    CArchive& operator<<(T value)
    {
        Write(&value, sizeof value);
        return *this;
    }

    template <class T>
        requires std::is_arithmetic_v<T>
    CArchive& operator>>(T& value)
    {
        T read{};
        ReadExactly(&read, sizeof read);
        value = read;
        return *this;
    }

    /// Counted string: length below 255 as one byte, below 0xFFFE as 0xFF and
    /// a uint16, else 0xFF, 0xFFFF and a uint32; then the characters. The text
    /// ends at its first NUL.
    void WriteString(std::string_view text);
    /// Reads a counted string, also the UTF-16 form announced by 0xFF 0xFFFE
    /// (converted to Windows-1252 text); endOfFile when the characters are short.
    void ReadString(std::string& text);

    /// The element count of the class library's arrays: below 0xFFFF as a
    /// uint16, else 0xFFFF and a uint32.
    void WriteCount(std::uint32_t count);
    std::uint32_t ReadCount();

    /// Reads exactly `count` bytes or raises endOfFile.
    void ReadExactly(void* data, std::size_t count);

    [[noreturn]] void Fail(int cause) const;

private:
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    std::uint32_t ReadStringLength(bool& unicode);

    Mode m_mode;
    std::string m_fileName;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};
