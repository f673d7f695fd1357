/*
 * Keeps a whole archive in a byte vector: a storing archive grows it and SaveToFile writes it out,
 * while a loading one is filled at construction and read from m_position onwards. The mode is
 * fixed by the constructor, and using the wrong direction raises an archive exception. Strings and
 * counts are built on the scalar operators, which go through Write and ReadExactly. Lengths use
 * the shortest form that fits, so the reading side follows the same escape values step by step.
 */
#include "core/CArchive.h"

#include "core/AnsiText.h"
#include "core/ReplaceFile.h"

#include <boost/locale/encoding_utf.hpp>

#include <cerrno>

#include <fstream>
#include <iterator>

// The base class is initialised first, so the message is built from `fileName` before the member
// takes it by move.
CArchiveException::CArchiveException(int cause, std::string fileName)
    : std::runtime_error("archive error " + std::to_string(cause) + " in file '" + fileName + "'"),
      m_cause(cause),
      m_strFileName(std::move(fileName))
{
}

CArchive::CArchive(std::string fileName) : m_mode(store), m_fileName(std::move(fileName)) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes, std::string fileName)
    : m_mode(load), m_fileName(std::move(fileName)), m_bytes(std::move(bytes))
{
}

CArchive CArchive::FromFile(const std::filesystem::path& path)
{
    // Only regular files: opening a FIFO or a device would wait for ever.
    std::error_code ec;
    // The error-code overloads do not throw. A missing path passes this test and is reported as
    // fileNotFound by the open below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw CFileException(CFileException::invalidFile, 0, path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CFileException(CFileException::fileNotFound, errno, path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file also stops the iterators, but only a real read error sets
    // bad().
    if (in.bad())
        throw CFileException(CFileException::hardIO, errno, path.string());
    return CArchive(std::move(bytes), path.string());
}

void CArchive::SaveToFile(const std::filesystem::path& path) const
{
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    if (!Kve::ReplaceFileContents(path.string(), bytes, error))
        throw CFileException(CFileException::genericException, errno, path.string() + ": " + error);
}

void CArchive::Fail(int cause) const
{
    throw CArchiveException(cause, m_fileName);
}

void CArchive::Write(const void* data, std::size_t count)
{
    if (IsLoading())
        Fail(CArchiveException::readOnly);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

std::size_t CArchive::Read(void* data, std::size_t count)
{
    if (IsStoring())
        Fail(CArchiveException::writeOnly);
    // A request past the end is shortened, not refused: 10 bytes asked with 4 left answers 4, and
    // at the end it answers 0.
    const std::size_t n = std::min(count, Remaining());
    if (n > 0)
        std::memcpy(data, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

void CArchive::ReadExactly(void* data, std::size_t count)
{
    if (IsStoring())
        Fail(CArchiveException::writeOnly);
    // The check comes before the read, so a short archive loses no bytes to a failed call.
    if (count > Remaining())
        Fail(CArchiveException::endOfFile);
    Read(data, count);
}

void CArchive::WriteString(std::string_view text)
{
    // Without a NUL, find returns npos and substr keeps the whole text. The length is taken after
    // the cut, so it matches the characters written.
    text = text.substr(0, text.find('\0'));
    const auto length = static_cast<std::uint32_t>(text.size());
    // A length of 300 is written as FF 2C 01. The 16-bit form stops below 0xFFFE because that
    // value announces UTF-16 text and 0xFFFF announces a 32-bit length.
    if (length < 0xFF)
        *this << static_cast<std::uint8_t>(length);
    else if (length < 0xFFFE)
        *this << std::uint8_t{0xFF} << static_cast<std::uint16_t>(length);
    else
        *this << std::uint8_t{0xFF} << std::uint16_t{0xFFFF} << length;
    Write(text.data(), text.size());
}

std::uint32_t CArchive::ReadStringLength(bool& unicode)
{
    unicode = false;
    std::uint8_t byte = 0;
    *this >> byte;
    if (byte < 0xFF)
        return byte;
    std::uint16_t word = 0;
    *this >> word;
    // The UTF-16 marker is not a length. A new length follows it, again starting with the one-byte
    // form, and counts 16-bit units instead of bytes.
    if (word == 0xFFFE)
    {
        unicode = true;
        *this >> byte;
        if (byte < 0xFF)
            return byte;
        *this >> word;
    }
    if (word < 0xFFFF)
        return word;
    std::uint32_t length = 0;
    *this >> length;
    return length;
}

void CArchive::ReadString(std::string& text)
{
    bool unicode = false;
    const std::uint32_t length = ReadStringLength(unicode);
    // Widening before the doubling keeps a large 32-bit length from wrapping, and the check below
    // then rejects it before a string of that size is allocated.
    const std::size_t bytes = unicode ? std::size_t{length} * 2 : length;
    if (bytes > Remaining())
        Fail(CArchiveException::endOfFile);
    if (!unicode)
    {
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_position), length);
        m_position += length;
        return;
    }
    std::u16string wide(length, u'\0');
    for (auto& c : wide)
    {
        std::uint16_t unit = 0;
        *this >> unit;
        c = static_cast<char16_t>(unit);
    }
    text = Kve::Utf8ToAnsi(boost::locale::conv::utf_to_utf<char>(wide));
}

void CArchive::WriteCount(std::uint32_t count)
{
    // 70000 is 0x11170 and is written as FF FF 70 11 01 00; 0xFFFF itself also needs the long
    // form.
    if (count < 0xFFFF)
        *this << static_cast<std::uint16_t>(count);
    else
        *this << std::uint16_t{0xFFFF} << count;
}

std::uint32_t CArchive::ReadCount()
{
    std::uint16_t word = 0;
    *this >> word;
    if (word < 0xFFFF)
        return word;
    std::uint32_t count = 0;
    *this >> count;
    return count;
}
