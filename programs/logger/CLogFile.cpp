#include "programs/logger/CLogFile.h"

#include "core/Klog.h"
#include "core/MessageNotifier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Kve::Logger
{

CLogFile::CLogFile(const std::string& path, bool overwrite) : path_(path)
{
    backup.BackupMethod = 0;
    backup.BackupVerbose = 0;
    backup.BackupFlag |= 1 << (CBackup::KindGenericLog - 1);
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (overwrite ? O_TRUNC : 0);
    fd_ = ::open(path.c_str(), flags, 0644);
}

CLogFile::~CLogFile() { Close(); }

bool CLogFile::WriteAll(const std::string& text, int& error)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void CLogFile::Write(const std::string& text)
{
    if (fd_ < 0) return;
    // A reader that holds the file's lock keeps our text back until it lets go.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
    {
        pending_ += text;
        return;
    }
    int error = 0;
    bool ok = true;
    if (!pending_.empty())
    {
        ok = WriteAll(pending_, error);
        pending_.clear();
    }
    if (ok) ok = WriteAll(text, error);
    ::flock(fd_, LOCK_UN);
    if (!ok)
        Kve::ShowMessage("Log file " + path_ + ": " + std::strerror(error), "DrvVastel", Kve::kMbIconError);
}

void CLogFile::Close()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (backup.BackupMethod == 0) return;
    backup.QueueTransfer(path_, CBackup::KindGenericLog);
    backup.TransferRunning = 1;
    backup.RunTransfer(std::filesystem::path(path_).parent_path().string());
    backup.TransferRunning = 0;
}

} // namespace Kve::Logger
