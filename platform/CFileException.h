#pragma once
// The class library's file exception: the files of the grids and the
// archive documents report their failures with it, keeping the cause codes
// their callers test for.

#include <stdexcept>
#include <string>

class CFileException : public std::runtime_error
{
public:
    enum Cause
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause, int osError, const std::string& fileName);
    int Cause() const { return m_cause; }
    int OsError() const { return m_osError; }
    const std::string& FileName() const { return m_fileName; }

    /// The cause that matches an errno value.
    static int CauseFromErrno(int error);

private:
    int m_cause;
    int m_osError;
    std::string m_fileName;
};
