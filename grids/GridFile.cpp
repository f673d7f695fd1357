/*
 * Wraps a POSIX descriptor in an object that tracks its own position, and lays a bounded or
 * open-ended window over it. Reads and writes use pread and pwrite at m_position, so the kernel's
 * file offset plays no part and descriptors duplicated from one another don't disturb each other.
 * Opening reports failure by return value, while later input and output errors are thrown as
 * CFileException. A window owns a duplicated descriptor, adds its base to offsets from the start
 * and refuses targets before the base or, when bounded, past its end.
 */
#include "grids/GridFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A failed close goes unnoticed here, since a destructor shouldn't throw; call Close to learn of
// it.
CWinFile64::~CWinFile64()
{
    if (m_fd >= 0 && m_closeOnDestroy)
        ::close(m_fd);
}

bool CWinFile64::Open(const std::string& name, GridAccess access, GridShare share,
                      GridDisposition disposition, CFileException* error)
{
    // O_CLOEXEC keeps child programs from inheriting the descriptor, which would also keep its
    // lock held after this object closes it.
    int flags = (access == GridAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (disposition == GridDisposition::CreateAlways)
        flags |= O_CREAT;
    const int fd = ::open(name.c_str(), flags, 0644);
    auto fail = [&](int e) {
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(e), e, name);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    // A writer that lets others only read is the one writer of the file.
    if (access == GridAccess::ReadWrite && share == GridShare::Read &&
        ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return fail(e == EWOULDBLOCK ? EWOULDBLOCK : e);
    }
    // Created anew only once this opener owns the file: truncating before
    // the lock would wipe the file under another writer.
    if (disposition == GridDisposition::CreateAlways && ::ftruncate(fd, 0) != 0)
    {
        const int e = errno;
        ::close(fd);
        return fail(e);
    }
    // The old descriptor is given up only now, so a failed open leaves the object on its previous
    // file.
    if (m_fd >= 0 && m_closeOnDestroy)
        ::close(m_fd);
    m_fd = fd;
    m_closeOnDestroy = true;
    m_name = name;
    m_position = 0;
    return true;
}

// Reading starts at byte 0 whatever the descriptor's own offset is. The name is empty until
// SetFileName, and so is the name in any error thrown.
void CWinFile64::Attach(int fd, bool closeOnDestroy)
{
    m_fd = fd;
    m_closeOnDestroy = closeOnDestroy;
    m_name.clear();
    m_position = 0;
}

void CWinFile64::Close()
{
    if (m_fd >= 0 && m_closeOnDestroy && ::close(m_fd) != 0)
    {
        const int e = errno;
        // Cleared before throwing, so the destructor can't close the same number again after the
        // system may have reused it.
        m_fd = -1;
        Throw(e);
    }
    m_fd = -1;
    m_closeOnDestroy = false;
    m_name.clear();
}

void CWinFile64::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_closeOnDestroy = false;
    m_name.clear();
}

void CWinFile64::Throw(int error) const
{
    throw CFileException(CFileException::CauseFromErrno(error), error, m_name);
}

// Returns fewer than n bytes only at the end of the file. An error throws before m_position moves,
// so the position still marks where the read began.
std::size_t CWinFile64::Read(void* buffer, std::size_t n)
{
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, n - done,
                                    m_position + static_cast<std::int64_t>(done));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            Throw(errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    m_position += static_cast<std::int64_t>(done);
    return done;
}

void CWinFile64::Write(const void* buffer, std::size_t n)
{
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t put = ::pwrite(m_fd, static_cast<const char*>(buffer) + done, n - done,
                                     m_position + static_cast<std::int64_t>(done));
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            Throw(errno);
        }
        // Zero bytes written would repeat the loop forever, so it counts as a full disk.
        if (put == 0)
            throw CFileException(CFileException::diskFull, ENOSPC, m_name);
        done += static_cast<std::size_t>(put);
    }
    m_position += static_cast<std::int64_t>(done);
}

std::int64_t CWinFile64::Seek(std::uint64_t offset, int origin, bool forward)
{
    // An offset above the signed 64-bit maximum turns negative here and, from origin 0, ends in
    // badSeek. A target past the end of the file is accepted.
    const auto delta = static_cast<std::int64_t>(offset);
    std::int64_t target = 0;
    switch (origin)
    {
    case 0: target = delta; break;
    case 1: target = forward ? m_position + delta : m_position - delta; break;
    case 2: target = forward ? GetLength() + delta : GetLength() - delta; break;
    default: target = 0; break;
    }
    if (target < 0)
        throw CFileException(CFileException::badSeek, EINVAL, m_name);
    m_position = target;
    return m_position;
}

std::int64_t CWinFile64::SeekToEnd()
{
    m_position = GetLength();
    return m_position;
}

void CWinFile64::SetLength(std::int64_t length)
{
    m_position = length;
    if (::ftruncate(m_fd, length) != 0)
        Throw(errno);
}

std::int64_t CWinFile64::GetLength() const
{
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        Throw(errno);
    return st.st_size;
}

void CWinFile64::Flush()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        Throw(errno);
}

// The copy starts at position 0. Both descriptors share one open file, so a lock taken by Open
// lasts until the last of them is closed.
std::unique_ptr<CWinFile64> CWinFile64::Duplicate() const
{
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        Throw(errno);
    auto copy = std::make_unique<CWinFile64>(fd, true);
    copy->m_name = m_name;
    return copy;
}

bool CKVEGridFile::Open(const std::string& name, GridAccess access, GridShare share,
                        GridDisposition disposition, CFileException* error)
{
    m_access = access;
    return m_file->Open(name, access, share, disposition, error);
}

// Offsets from the start count from the window's base, but the result is a position in the whole
// file. With base 1000 and length 500, offset 100 gives 1100, offset 500 gives the end at 1500,
// and offset 501 gives -1.
std::int64_t CKVEGridFile::Seek(std::int64_t offset, int origin, bool forward)
{
    std::int64_t target = 0;
    switch (origin)
    {
    case 0: target = m_base + offset; break;
    case 1: target = m_file->GetPosition() + offset; break;
    case 2:
        if (!m_bounded)
            return m_file->Seek(static_cast<std::uint64_t>(offset), 2, forward);
        target = m_base + m_length - offset;
        break;
    default: return -1;
    }
    if (target < m_base || (m_bounded && target > m_base + m_length))
        return -1;
    return m_file->Seek(static_cast<std::uint64_t>(target), 0, true);
}

// The base counts from the start of the underlying file and isn't added to this window's own base.
// The duplicate lets the window outlive this object.
std::unique_ptr<CKVEGridFile> CKVEGridFile::CreateWindow(std::int64_t base, bool bounded,
                                                         std::int64_t length) const
{
    auto window = std::make_unique<CKVEGridFile>();
    window->m_file = m_file->Duplicate();
    window->m_base = base;
    window->m_access = m_access;
    window->m_bounded = bounded;
    window->m_length = length;
    return window;
}

// The probe's destructor releases the lock, so the answer holds only for that moment. A missing
// file or lacking permission also gives false, and so does a writer's lock held elsewhere in this
// process.
bool CanOpenForWriting(const std::string& path)
{
    CWinFile64 probe;
    return probe.Open(path, GridAccess::ReadWrite, GridShare::Read,
                      GridDisposition::OpenExisting);
}
