#pragma once
// Byte I/O under a record file. Positions are byte offsets from the start of
// the file; record files stay below 4 GiB, so they travel as 32-bit values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kve::GenBin2
{

class IFileIO
{
public:
    virtual ~IFileIO() = default;

    // *existed (may be null) tells whether the file was there before.
    virtual bool Open(const std::string& path, bool readOnly, bool truncate, bool* existed) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Path of the last successful open; kept after Close.
    virtual std::string Path() const = 0;
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    // Returns the new position.
    virtual std::uint32_t Seek(std::int64_t offset, int whence) = 0;
    virtual void Rewind() { Seek(0, 0); }
    virtual void SeekEnd() { Seek(0, 2); }
    virtual std::uint32_t Tell() = 0;
    // Throws std::runtime_error when the bytes cannot be written.
    virtual void Write(const void* data, std::uint32_t n) = 0;
    // Returns the number of bytes read.
    virtual std::uint32_t Read(void* data, std::uint32_t n) = 0;
    // The next n bytes where they lie in memory already, consumed as Read
    // would; null (nothing consumed) where this I/O has no such bytes.
    virtual const char* ReadInPlace(std::uint32_t) { return nullptr; }
    // As ReadInPlace, the bytes then lent to the caller: `owner` keeps them
    // alive and untouched by this I/O while it is held, and the caller may
    // write into them (the file is not changed).
    virtual char* LendInPlace(std::uint32_t, std::shared_ptr<char>&) { return nullptr; }
    // Seek(skip, 1), Tell and ReadInPlace(n) in one call, for a walk that
    // skips a record and reads the next one's header: the n bytes `skip`
    // bytes on and their position in `at`, consumed; null, with nothing
    // skipped nor consumed, where the bytes do not lie in memory already.
    virtual const char* SkipThenReadInPlace(std::uint32_t /*skip*/, std::uint32_t /*n*/,
                                            std::uint32_t& /*at*/)
    {
        return nullptr;
    }
    virtual void Flush() = 0;
};

// The position Seek(offset, whence) aims at, from the current position and
// the end of the file (asked for whence 2 only; nothing when it cannot be
// told); nothing for an unknown whence.
template <typename End>
std::optional<std::int64_t> SeekTarget(std::int64_t offset, int whence, std::uint64_t current,
                                       End end)
{
    switch (whence)
    {
    case 0:
        return offset;
    case 1:
        return static_cast<std::int64_t>(current) + offset;
    case 2:
        if (const std::optional<std::int64_t> e = end())
            return *e + offset;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace Kve::GenBin2
