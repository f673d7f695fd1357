#include "geodesy/legacy_geoid/CGeoidFile.h"

#include "platform/FileChangeWatch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/stat.h>

CGeoidFile::CGeoidFile(const char* n) : CGeoidData(n) {}

CGeoidFile::CGeoidFile(const char* n, const CGeoidData& source) : CGeoidData(n)
{
    CopyLayout(source, 5, false);
}

CGeoidFile::CGeoidFile(const char* n, const CGeoidData& other, bool) : CGeoidData(n, other) {}

CGeoidFile::~CGeoidFile() { Abort(); }

bool CGeoidFile::OpenWith(const char* mode, int lock)
{
    Abort();
    if (name.empty())
        return false;
    m_file = std::fopen(name.c_str(), mode);
    if (!m_file)
        return false;
    if (::flock(fileno(m_file), lock | LOCK_NB) != 0)
    {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    // A copy over the file while it is read (no lock stops one) shows at
    // the end of the run that read it.
    Kve::Platform::NoteFileRead(name, fileno(m_file));
    return true;
}

// The text flag only changes line ends on the original platform; files are
// read as bytes here, so both types open alike.
bool CGeoidFile::Open(int) { return OpenWith("rb", LOCK_EX); }
// The file is emptied only once the lock is held, so a file another user
// has open is never truncated under it.
bool CGeoidFile::Create(int)
{
    Abort();
    if (name.empty())
        return false;
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0 ||
        !(m_file = ::fdopen(fd, "w+b")))
    {
        ::close(fd);
        return false;
    }
    return true;
}
bool CGeoidFile::Load(int) { return OpenWith("rb", LOCK_SH); }

void CGeoidFile::Abort()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void CGeoidFile::Close() { Abort(); }

std::int64_t CGeoidFile::FileSize() const
{
    struct stat st{};
    if (!m_file || ::fstat(fileno(m_file), &st) != 0)
        return -1;
    return st.st_size;
}
