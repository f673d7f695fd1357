#pragma once
// One open log file of the logger: written only while no other process
// holds its lock (text held back meanwhile is written first later, and
// kept in a side file beside it when the lock never goes), handed to the
// transfer of closed files when it is closed.
#include "session/CBackup.h"

#include <cstddef>
#include <string>

namespace Kve::Logger
{

class CLogFile
{
public:
    /// Opens (creates) `path`, emptied first when `overwrite` is set.
    CLogFile(const std::string& path, bool overwrite);
    /// Closes the file and transfers it; text still held back goes to the
    /// side file first.
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    /// Writes the held-back text, then `text`. While another process holds
    /// the file's lock the text is held back; any other error is reported
    /// and the text is lost (the file stays open).
    void Write(const std::string& text);
    /// Writes the held-back text when the lock is free; true when nothing
    /// is held back afterwards.
    bool Flush();
    const std::string& Pending() const { return pending_; }
    /// The lines of the held-back text (a last one without terminator too).
    std::size_t PendingLines() const;
    /// Where the held-back text goes when the file stays locked to the end.
    std::string SidePath() const { return path_ + ".unwritten"; }
    /// Appends the held-back text to the side file and says so, naming both
    /// files and the lines; false (and said) when the side file cannot take
    /// it either.
    bool KeepPendingAside();
    /// Closes the file (text still held back goes to the side file first)
    /// and transfers it.
    void Close();

    CBackup backup;

private:
    bool WriteAll(int fd, const std::string& text, int& error);

    std::string path_;
    int fd_ = -1;
    std::string pending_;
};

} // namespace Kve::Logger
