#pragma once
// One open log file of the logger: written only while no other process
// holds its lock (text held back meanwhile is written first later),
// handed to the transfer of closed files when it is closed.
#include "session/CBackup.h"

#include <string>

namespace Kve::Logger
{

class CLogFile
{
public:
    /// Opens (creates) `path`, emptied first when `overwrite` is set.
    CLogFile(const std::string& path, bool overwrite);
    /// Closes the file and transfers it.
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    /// Writes the held-back text, then `text`. While another process holds
    /// the file's lock the text is held back; any other error is reported
    /// and the text is lost (the file stays open).
    void Write(const std::string& text);
    const std::string& Pending() const { return pending_; }
    void Close();

    CBackup backup;

private:
    bool WriteAll(const std::string& text, int& error);

    std::string path_;
    int fd_ = -1;
    std::string pending_;
};

} // namespace Kve::Logger
