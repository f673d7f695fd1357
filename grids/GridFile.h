#pragma once
// File access of the layered grid: a file with 64-bit positions whose
// errors are thrown as CFileException, and a window on it (a base offset
// and an optional length) so that one partition block reads and writes as
// a file of its own.
//
// Sharing follows the grid's rule of one writer and many readers: a file
// opened for writing with read sharing holds an advisory exclusive lock, so
// a second writer's open fails while readers (read and write sharing) open
// freely.

#include "platform/CFileException.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

/// How a grid file is opened.
enum class GridAccess
{
    Read,
    ReadWrite,
};
enum class GridShare
{
    Read,      // others may read: this opener is the only writer
    ReadWrite, // others may read and write
};
enum class GridDisposition
{
    OpenExisting,
    CreateAlways,
};

class CWinFile64
{
public:
    CWinFile64() = default;
    CWinFile64(int fd, bool closeOnDestroy) { Attach(fd, closeOnDestroy); }
    ~CWinFile64();
    CWinFile64(const CWinFile64&) = delete;
    CWinFile64& operator=(const CWinFile64&) = delete;

    /// False on failure; `error`, when given, receives the cause.
    bool Open(const std::string& name, GridAccess access, GridShare share,
              GridDisposition disposition, CFileException* error = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    void Attach(int fd, bool closeOnDestroy);
    void Close();
    void Abort();

    std::size_t Read(void* buffer, std::size_t n);
    /// Throws with cause diskFull when fewer bytes were written.
    void Write(const void* buffer, std::size_t n);
    /// origin 0 from the start, 1 from the current position, 2 from the end;
    /// `forward` adds the offset, otherwise it is taken off.
    std::int64_t Seek(std::uint64_t offset, int origin, bool forward);
    std::int64_t SeekToEnd();
    void SeekToBegin() { m_position = 0; }
    void SetLength(std::int64_t length);
    std::int64_t GetLength() const;
    std::int64_t GetPosition() const { return m_position; }
    void Flush();
    /// A second object on the same file (its own position).
    std::unique_ptr<CWinFile64> Duplicate() const;
    const std::string& GetFileName() const { return m_name; }
    void SetFileName(const std::string& name) { m_name = name; }

private:
    [[noreturn]] void Throw(int error) const;

    int m_fd = -1;
    bool m_closeOnDestroy = false;
    std::string m_name;
    std::int64_t m_position = 0;
};

inline std::int64_t JoinInt64(std::uint32_t high, std::uint32_t low)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}
inline void SplitInt64(std::int64_t v, std::uint32_t& high, std::uint32_t& low)
{
    high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32);
    low = static_cast<std::uint32_t>(v);
}

class CKVEGridFile
{
public:
    CKVEGridFile() = default;
    virtual ~CKVEGridFile() = default;

    bool Open(const std::string& name, GridAccess access, GridShare share,
              GridDisposition disposition, CFileException* error = nullptr);
    bool IsOpen() const { return m_file && m_file->IsOpen(); }
    bool IsReadOnly() const { return m_access != GridAccess::ReadWrite; }
    /// The new position, or -1 when the target lies outside the window.
    std::int64_t Seek(std::int64_t offset, int origin, bool forward);
    std::int64_t SeekToStart() { return m_file->Seek(static_cast<std::uint64_t>(m_base), 0, true); }
    /// A window on this file, owned by the caller.
    virtual std::unique_ptr<CKVEGridFile> CreateWindow(std::int64_t base, bool bounded,
                                                       std::int64_t length) const;

    CWinFile64& File() { return *m_file; }
    const CWinFile64& File() const { return *m_file; }
    std::int64_t Base() const { return m_base; }

private:
    std::unique_ptr<CWinFile64> m_file = std::make_unique<CWinFile64>();
    std::int64_t m_base = 0;
    GridAccess m_access = GridAccess::Read;
    bool m_bounded = false;
    std::int64_t m_length = 0;
};

/// Opens `path` for writing while denying other writers, and closes it at
/// once: false while another process writes the file.
bool CanOpenForWriting(const std::string& path);
