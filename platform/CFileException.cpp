/*
 * Builds the exception's message from file name and system error text, or "file error" when
 * osError is 0, and separately maps errno values to cause codes.
 */
#include "platform/CFileException.h"

#include <cerrno>
#include <cstring>

CFileException::CFileException(int cause, int osError, const std::string& fileName)
    : std::runtime_error(fileName + ": " + (osError ? std::strerror(osError) : "file error")),
      m_cause(cause), m_osError(osError), m_fileName(fileName)
{
}

int CFileException::CauseFromErrno(int error)
{
    switch (error)
    {
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    // On Linux EAGAIN has the same value, so a case for it would not compile.
    case EWOULDBLOCK: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return genericException;
    }
}
