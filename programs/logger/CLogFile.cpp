/*
 * Holds text in memory until it can be written under a non-blocking exclusive lock, then appends
 * it in order. Write adds to the held-back text and Flush tries to empty it; a lock held elsewhere
 * leaves the text in place for the next call. Close makes the last attempt, falls back to the side
 * file, and only then closes the descriptor and runs the transfer.
 */
#include "programs/logger/CLogFile.h"

#include "core/ConsoleText.h"
#include "core/Klog.h"
#include "core/MessageNotifier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Kve::Logger
{

namespace
{
// The log is off unless configured: what the user must hear goes to
// standard error as well.
void Tell(Klog::eSeverity severity, const std::string& text)
{
    // The text goes in as an argument, so a percent sign in a file name is not read as a format.
    Klog::Write(severity, "%s", text.c_str());
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Kve::ConsoleText(text).c_str());
    std::fflush(stderr);
}
} // namespace

CLogFile::CLogFile(const std::string& path, bool overwrite) : path_(path)
{
    backup.BackupMethod = 0;
    backup.BackupVerbose = 0;
    // Kind k takes bit k - 1: a kind of 3 would set 0x4.
    backup.BackupFlag |= 1 << (CBackup::KindGenericLog - 1);
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (overwrite ? O_TRUNC : 0);
    // A failed open throws nothing: fd_ stays negative, IsOpen() turns false, and Write and Close
    // then do nothing.
    fd_ = ::open(path.c_str(), flags, 0644);
}

CLogFile::~CLogFile() { Close(); }

bool CLogFile::WriteAll(int fd, const std::string& text, int& error)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // write may take only part of the text: of 100 bytes it takes 60, and the next round asks
        // for the 40 from offset 60.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void CLogFile::Write(const std::string& text)
{
    if (fd_ < 0) return;
    pending_ += text;
    Flush();
}

bool CLogFile::Flush()
{
    // Tested before the descriptor, so a closed file with nothing held back still counts as
    // flushed.
    if (pending_.empty()) return true;
    if (fd_ < 0) return false;
    // A reader that holds the file's lock keeps our text back until it lets go.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
    int error = 0;
    const bool ok = WriteAll(fd_, pending_, error);
    ::flock(fd_, LOCK_UN);
    // Emptied after a failed write too, since a retry would repeat whatever part had reached the
    // file. A false result therefore means that text is still held back.
    pending_.clear();
    if (!ok)
        Kve::ShowMessage("Log file " + path_ + ": " + std::strerror(error), "DrvVastel", Kve::kMbIconError);
    return true;
}

std::size_t CLogFile::PendingLines() const
{
    const auto ends = static_cast<std::size_t>(std::count(pending_.begin(), pending_.end(), '\n'));
    // "a\nb\nc" has two terminators and an open last line, so 3; "a\nb\n" gives 2.
    return ends + (!pending_.empty() && pending_.back() != '\n' ? 1 : 0);
}

bool CLogFile::KeepPendingAside()
{
    if (pending_.empty()) return true;
    const std::string side = SidePath();
    const std::size_t count = PendingLines();
    const std::string lines = std::to_string(count) + (count == 1 ? " line" : " lines");
    // Appended: an earlier run's lines kept there stay.
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    const bool kept = fd >= 0 && WriteAll(fd, pending_, error);
    // close can report a write error late; its errno counts only when the write succeeded, so the
    // first failure is the one named.
    if (fd >= 0 && ::close(fd) != 0 && kept) error = errno;
    if (kept && error == 0)
        Tell(Klog::Error, "the log file " + path_ + " stayed locked by another process: " + lines +
                              " could not be written to it; they are kept in " + side);
    else
        Tell(Klog::Error, "the log file " + path_ + " stayed locked by another process: " + lines +
                              " could not be written to it, nor to " + side + " (" + std::strerror(error) +
                              "); they are lost");
    // Emptied whether kept or lost, so a Close that follows does not append the same lines again.
    pending_.clear();
    return kept && error == 0;
}

void CLogFile::Close()
{
    // Makes a second call harmless: the destructor after an explicit Close transfers nothing
    // twice.
    if (fd_ < 0) return;
    if (!Flush()) KeepPendingAside();
    ::close(fd_);
    fd_ = -1;
    if (backup.BackupMethod == 0) return;
    backup.QueueTransfer(path_, CBackup::KindGenericLog);
    backup.TransferRunning = 1;
    backup.RunTransfer(std::filesystem::path(path_).parent_path().string());
    backup.TransferRunning = 0;
}

} // namespace Kve::Logger
