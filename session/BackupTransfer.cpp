// The transfer run of CBackup: each queued file is checked, copied or moved
// into the transfer folder of its kind, and every step lands in a daily log.
//
// A copy is written beside the target under a temporary name, synced and
// renamed over it, so a failed copy never leaves a half-written target in
// place of a good one.

#include "session/CBackup.h"

#include "core/AnsiPath.h"
#include "core/CSysInfo.h"
#include "core/FileNameOf.h"
#include "core/FileSystemUtilities.h"
#include "core/MessageNotifier.h"
#include "core/ProgramInfo.h"
#include "core/StringUtilities.h"
#include "core/TimeTexts.h"
#include "platform/SystemTime.h"

#include <boost/algorithm/string/predicate.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kLogHeader =
    "This backup log file tracks the results of all automatic data transfers. Time in UTC.\n";
constexpr const char* kSeparator =
    "-------------------------------------------------------------------------------------\n";
constexpr const char* kOverwriteQuestion =
    "The file \"%s\" already exist in the selected transfer folder\n\nSelect Yes to overwrite the file\nSelect No "
    "to rename the existing file to (old) prior copying\nSelect Cancel to skip backing up this file\n";

// Cleared by the first run of the process that opens a log.
std::atomic<bool> g_firstLogOfProcess{true};

template <class... Args>
std::string Printf(const char* format, const Args&... args)
{
    return Kve::format_string(format, args...);
}

// Drops trailing slashes so that the result can be compared with FolderOf: "/data//" becomes
// "/data". A lone "/" stays, since an empty text would no longer name the root.
std::string Trimmed(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string FileNameOf(const std::string& path)
{
    return std::string(Kve::FileNameOf(path, "/"));
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// The error code overload does not throw; a path that cannot be examined counts as absent.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(Kve::AnsiToFsPath(path), ec);
}

// The daily log, opened for appending; written with CR LF line ends as the
// log's readers on the other platform expect of a text file.
class BackupLog
{
public:
    explicit BackupLog(const std::string& folder)
    {
        // Without a usable folder the file stays null and each Write does nothing, so the
        // transfers still run, only unlogged.
        if (folder.empty() || !Kve::IsDirectory(folder))
            return;
        // The name is worked out once per run, so a run that passes midnight keeps writing to the
        // log of the day it began.
        m_file = std::fopen(Kve::AnsiToFsPath(JoinFolder(folder, CBackup::GetLogFileName())).c_str(), "ab");
        if (!m_file)
            return;
        // The starting position of a stream opened for appending is not fixed by the C standard,
        // so it is moved to the end before ftell tells a new file, which needs the header, from an
        // existing one.
        std::fseek(m_file, 0, SEEK_END);
        if (std::ftell(m_file) == 0)
            Write(kLogHeader);
        // The exchange reads and clears the flag in one step, so the separator is written once per
        // process and marks where a new one starts.
        if (g_firstLogOfProcess.exchange(false))
            Write(kSeparator);
    }
    ~BackupLog()
    {
        if (m_file)
            std::fclose(m_file);
    }
    // The destructor closes the file, so a copied object would close it twice.
    BackupLog(const BackupLog&) = delete;
    BackupLog& operator=(const BackupLog&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    void Write(const std::string& text)
    {
        if (!m_file)
            return;
        std::string bytes;
        bytes.reserve(text.size() + 8);
        for (char c : text)
        {
            // The file is open in binary mode, so nothing else adds the CR. Callers pass plain LF;
            // a text already holding CR LF would end up with CR CR LF.
            if (c == '\n')
                bytes.push_back('\r');
            bytes.push_back(c);
        }
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        // Flushed after each text, so the lines written so far survive if the process dies during
        // a long copy.
        std::fflush(m_file);
    }

private:
    std::FILE* m_file = nullptr;
};

bool SyncFile(const fs::path& path)
{
    // Read access is enough, because fsync flushes the file's data whichever descriptor wrote it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies `source` over `target` through a temporary file in the target's
// folder; the error code of the failing step, 0 on success.
int CopyReplacing(const std::string& source, const std::string& target)
{
    const fs::path to = Kve::AnsiToFsPath(target);
    // The temporary name, such as "run.db.kvecopy~" for "run.db", stays in the target's folder
    // because rename cannot cross file systems. A leftover from an interrupted copy is overwritten
    // by the next attempt.
    fs::path temporary = to;
    temporary += ".kvecopy~";
    std::error_code ec;
    fs::copy_file(Kve::AnsiToFsPath(source), temporary, fs::copy_options::overwrite_existing, ec);
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on an incomplete file.
    if (!ec && !SyncFile(temporary))
        ec = std::error_code(errno, std::generic_category());
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec)
    {
        // The clean-up has its own error code, so that it cannot overwrite the failure to be
        // returned.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ec.value() ? ec.value() : EIO;
    }
    return 0;
}

BackupFileCopier g_copier;

int CopyFile(const std::string& source, const std::string& target)
{
    // A copier set through SetBackupFileCopier takes over the whole copy, including the temporary
    // file and the sync. It must return 0 on success, as CopyAndMove takes other values for system
    // error codes.
    return g_copier ? g_copier(source, target) : CopyReplacing(source, target);
}

} // namespace

BackupFileCopier SetBackupFileCopier(BackupFileCopier copier)
{
    // After the swap the parameter holds the previous copier, which the caller can keep and set
    // again later.
    std::swap(g_copier, copier);
    return copier;
}

std::string CBackup::GetLogFileName()
{
    const SYSTEMTIME now = Kve::SystemTimeNowUtc();
    // The date is in UTC with a two-digit year: year 2031, month 4, day 9 gives
    // "backuplog-310409.txt".
    return Printf("backuplog-%02d%02d%02d.txt", now.wYear - 2000, int{now.wMonth}, int{now.wDay});
}

std::string CBackup::GetTransferMessage(int index)
{
    // These indices are not the codes of CheckTransfer; MessageIndexOf translates between them. An
    // unknown index gives an empty text.
    switch (index)
    {
    case 1:
        return "No valid Transfer Folder is selected\nUse Session Setup, Storage, Control to browse for one, or "
               "disable the Automatic Transfer Method";
    case 2: return "Could not access the selected transfer folder";
    case 3: return "Can not perform transfer to the same folder";
    case 4: return "Could not access the storage db file";
    case 5: return "The selected transfer folder has no write permissions";
    case 6: return "There is not enough free disk space on the selected transfer folder drive";
    case 7: return "The storage db file already exist in the selected transfer folder";
    default: return {};
    }
}

namespace
{
int MessageIndexOf(int code)
{
    switch (code)
    {
    case CBackup::NoTransferFolder: return 2;
    case CBackup::SameFolder: return 3;
    case CBackup::NoSourceFile: return 4;
    case CBackup::FolderNotWritable: return 5;
    case CBackup::NotEnoughSpace: return 6;
    case CBackup::TargetExists: return 7;
    default: return 0;
    }
}
} // namespace

// The first failing check decides the code. TargetExists has to stay last: TransferStep::Run goes
// on with the transfer on that code, relying on the other checks having passed.
int CBackup::CheckTransfer(const std::string& folder, const std::string& path) const
{
    if (folder.empty() || !Kve::IsDirectory(folder))
        return NoTransferFolder;
    if (path.empty() || !Exists(path))
        return NoSourceFile;
    // FolderOf returns no trailing slash, so the folder is trimmed before comparing. Case is
    // ignored: "/Data/" matches a file in "/data".
    if (boost::iequals(Trimmed(folder), FolderOf(path)))
        return SameFolder;
    if (Kve::IsFolderReadOnly(folder))
        return FolderNotWritable;
    std::error_code ec;
    const auto size = fs::file_size(Kve::AnsiToFsPath(path), ec);
    if (ec)
        return NoSourceFile;
    // Asks for a tenth more than the file's size: 1,000,000 bytes need 1,100,000 free. An existing
    // target does not reduce this, as it keeps its space until the finished copy replaces it.
    if (CSysInfo::GetFreeDiskSpace(folder) < 1.1 * static_cast<double>(size))
        return NotEnoughSpace;
    if (Exists(JoinFolder(folder, FileNameOf(path))))
        return TargetExists;
    return TransferOk;
}

namespace
{

// One queued file's transfer; the members say what the result line needs.
class TransferStep
{
public:
    // Keeps references only, so the backup, the log and the run time text must outlive the step.
    TransferStep(CBackup& backup, BackupLog& log, const std::string& runTime)
        : m_backup(backup), m_log(log), m_runTime(runTime)
    {
    }

    void Run(const std::string& path, std::int32_t kind)
    {
        const std::string folder = m_backup.GetTransferFolder(kind);
        const std::string name = FileNameOf(path);
        const std::string target = JoinFolder(folder, name);
        const int code = m_backup.CheckTransfer(folder, path);
        const bool moving = m_backup.BackupMethod == 2;
        std::string status = "Successful";
        if (code == CBackup::TransferOk || code == CBackup::TargetExists)
        {
            // An existing target is a question to settle, not a failure. When it ends the
            // transfer, the reason is already in the log, so the result line is left out.
            if (code == CBackup::TargetExists && !ResolveExistingTarget(folder, name))
                return;
            if (!CopyAndMove(path, target, name, moving))
                status = "FAILED";
        }
        else
        {
            status = "FAILED";
            const std::string text = " BACKUP ERROR: " + CBackup::GetTransferMessage(MessageIndexOf(code));
            m_log.Write(m_runTime + text + "\n");
            Show(text, Kve::kMbIconError);
        }
        // Written for success and failure alike. "Moved" or "Copied" names the chosen method, so
        // it can stand behind "FAILED" too.
        m_log.Write(Printf("%s %s transfer: %s from \"%s\" to \"%s\" file \"%s\"\n", m_runTime.c_str(),
                           status.c_str(), moving ? "Moved" : "Copied", FolderOf(path).c_str(), folder.c_str(),
                           name.c_str()));
    }

private:
    bool Verbose() const { return m_backup.BackupVerbose != 0; }

    int Show(const std::string& text, int type) const
    {
        return Verbose() ? Kve::ShowMessage(text, CBackup::Caption, type) : 0;
    }

    // False when the file is not to be transferred (cancelled, or the
    // existing copy could not be moved aside).
    bool ResolveExistingTarget(const std::string& folder, const std::string& name)
    {
        // In quiet mode nobody is asked, and the existing file is always renamed rather than
        // overwritten.
        if (Verbose())
        {
            const std::string question = Printf(kOverwriteQuestion, name.c_str());
            m_log.Write(question);
            // The second button, No, is the default, so a hasty Enter keeps the existing file
            // under a new name.
            const int answer = Kve::ShowMessage(question, CBackup::Caption,
                                                Kve::kMbYesNoCancel | Kve::kMbIconQuestion | Kve::kMbDefButton2);
            if (answer == Kve::kIdCancel)
            {
                m_log.Write(m_runTime + Printf(" User selected Cancel: File \"%s\" was not backed up\n", name.c_str()));
                return false;
            }
            if (answer == Kve::kIdYes)
            {
                m_log.Write(m_runTime + Printf(" User selected Yes: File \"%s\" has been overwritten\n", name.c_str()));
                return true;
            }
        }
        // Reached on No, on any other unexpected answer and in quiet mode.
        return RenameAside(folder, name);
    }

    bool RenameAside(const std::string& folder, const std::string& name)
    {
        // Splits at the last dot, so "run.v2.db" is renamed to "run.v2 (old1).db" and keeps its
        // extension.
        const auto dot = name.find_last_of('.');
        const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        std::string renamed;
        // Takes the lowest free number, so a gap is filled again: with only (old2) present, the
        // file becomes (old1).
        for (int n = 1;; ++n)
        {
            renamed = JoinFolder(folder, title + " (old" + std::to_string(n) + ")." + extension);
            if (!Exists(renamed))
                break;
        }
        const std::string newName = FileNameOf(renamed);
        const char* format = Verbose() ? " User selected No: Original File \"%s\" has been renamed to \"%s\" in folder \"%s\"\n"
                                       : " Original File \"%s\" has been renamed to \"%s\" in folder \"%s\"\n";
        m_log.Write(m_runTime + Printf(format, name.c_str(), newName.c_str(), FolderOf(renamed).c_str()));
        std::error_code ec;
        fs::rename(Kve::AnsiToFsPath(JoinFolder(folder, name)), Kve::AnsiToFsPath(renamed), ec);
        if (!ec)
            return true;
        const std::string text = Printf(" Renaming the existing file %s failed\n %s\n", name.c_str(),
                                        Kve::GetSystemErrorText(ec.value(), true).c_str());
        m_log.Write(m_runTime + text);
        Show(text, Kve::kMbIconError);
        m_log.Write(m_runTime + Printf(" File \"%s\" was not backed up\n", name.c_str()));
        // False makes Run stop before the copy, which would otherwise replace the file that could
        // not be moved aside.
        return false;
    }

    bool CopyAndMove(const std::string& path, const std::string& target, const std::string& name, bool moving)
    {
        if (const int error = CopyFile(path, target))
        {
            const std::string text = Printf(" Automatic transfer of %s failed\n %s\n", name.c_str(),
                                            Kve::GetSystemErrorText(error, true).c_str());
            m_log.Write(m_runTime + text);
            Show(text, Kve::kMbIconError);
            return false;
        }
        if (!moving)
            return true;
        // A move is a copy followed by deleting the source, so the copy is checked first. Only the
        // sizes are compared, not the contents, and a size that cannot be read counts as a
        // mismatch, shown as -1.
        std::error_code sourceError, targetError;
        const auto sourceSize = fs::file_size(Kve::AnsiToFsPath(path), sourceError);
        const auto targetSize = fs::file_size(Kve::AnsiToFsPath(target), targetError);
        if (sourceError || targetError || sourceSize != targetSize)
        {
            // The source stays; the log must not claim the file was moved.
            const std::string text =
                Printf(" Moving %s failed: the source holds %lld bytes, the copy %lld bytes\n", name.c_str(),
                       sourceError ? -1LL : static_cast<long long>(sourceSize),
                       targetError ? -1LL : static_cast<long long>(targetSize));
            m_log.Write(m_runTime + text);
            Show(text, Kve::kMbIconError);
            return false;
        }
        std::error_code ec;
        // remove returns false without an error when the file is already gone; the message then
        // uses ENOENT. The step counts as failed although the copy is in place.
        if (fs::remove(Kve::AnsiToFsPath(path), ec) && !ec)
            return true;
        const std::string text = Printf(" Deleting %s failed\n %s", name.c_str(),
                                        Kve::GetSystemErrorText(ec ? ec.value() : ENOENT, true).c_str());
        m_log.Write(m_runTime + text);
        Show(text, Kve::kMbIconWarning);
        return false;
    }

    CBackup& m_backup;
    BackupLog& m_log;
    const std::string& m_runTime;
};

} // namespace

void CBackup::RunTransfer(const std::string& logFolder)
{
    if (BackupMethod == 0 || GetQueueSize() == 0)
        return;
    const SYSTEMTIME now = Kve::SystemTimeNowUtc();
    // Formatted once, so the entries of a run carry the same time and can be recognised as
    // belonging together.
    const std::string runTime = FormatSystemDate(&now, true);
    BackupLog log(logFolder);
    TransferStep step(*this, log, runTime);
    // An empty path marks the end of the queue, so the loop needs no separate size check.
    for (Transfer entry = PopTransfer(); !entry.first.empty(); entry = PopTransfer())
    {
        const std::int32_t kind = entry.second;
        // The entry with kind 0 has itself left the queue by now; it acts as a stop mark and is
        // not transferred.
        if (kind == 0)
            break; // the entries after it wait for a later run
        // Kinds 1 to 5 map to bits 0 to 4 of BackupFlag: kind 3 gives 1 << 2 = 4. Other kinds give
        // 0, which needs its own test below because masking with 0 would always match.
        const std::uint32_t bit = kind >= 1 && kind <= 5 ? 1u << (kind - 1) : 0u;
        // An entry whose kind is not enabled is dropped without a log line; it has already been
        // taken from the queue.
        if (bit == 0 || (static_cast<std::uint32_t>(BackupFlag) & bit) != bit)
            continue;
        step.Run(entry.first, kind);
    }
}
