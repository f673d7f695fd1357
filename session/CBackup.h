#pragma once
// The automatic transfer of closed data files: whether they are copied or
// moved, which kinds take part, each kind's transfer folder, whether
// problems are shown to the user, and the queue of files waiting. Travels
// inside the automatic survey settings (session file and settings store);
// the logger keeps one per output file and runs the transfer itself.
//
// Record (version 3): int32 3 | int32 BackupMethod | int32 BackupType |
//   int32 BackupVerbose | text BackupFolder | int32 BackupFlag |
//   texts: transfer folders of kinds 1 to 5 (empty when not set).
// Version 1: method, type, folder; version 2: method, type, verbose, folder
// (the older single folder then becomes kind 4's for type 8, else kind 1's).

#include "core/CObject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>

namespace Kve
{
class CKVERegistry;
}

/// Copies a file over another and answers 0 or the system error code. The
/// transfer copies through it so that tests can make a copy fail or come
/// out short; an empty copier restores the default one. Returns the
/// previous copier.
using BackupFileCopier = std::function<int(const std::string& source, const std::string& target)>;
BackupFileCopier SetBackupFileCopier(BackupFileCopier copier);

class CBackup : public CObject
{
public:
    /// File kinds: 1 storage databases, 2 DTM files, 3 result files,
    /// 4 generic log files, 5 XTF files.
    enum : std::int32_t { KindDatabase = 1, KindDtm, KindResult, KindGenericLog, KindXtf };
    /// `CheckTransfer` results.
    enum : int
    {
        TransferOk = 0,
        NoTransferFolder = 2,
        SameFolder = 4,
        NoSourceFile = 8,
        FolderNotWritable = 16,
        NotEnoughSpace = 32,
        TargetExists = 64,
    };
    static constexpr const char* Caption = "Backup - Automatic Data Transfer";

    using Transfer = std::pair<std::string, std::int32_t>;

    CBackup() { SetDefaults(); }

    void SetDefaults();
    /// Another version than 1 to 3 raises CArchiveException badSchema, which
    /// reaches the caller.
    void Serialize(CArchive& archive) override;
    void CopyFrom(const CBackup& other);

    int LoadFromRegistry(Kve::CKVERegistry& caller);
    void SaveToRegistry(Kve::CKVERegistry& caller) const;

    std::string GetTransferFolder(std::int32_t kind) const;
    void SetTransferFolder(std::int32_t kind, const std::string& folder);
    /// -1: `BackupMethod`.
    std::string GetMethodName(int method = -1) const;
    std::string PopText();

    void QueueTransfer(const std::string& path, std::int32_t kind) { m_queue.emplace_back(path, kind); }
    /// The oldest entry, removed; an empty path and kind 0 when none is queued.
    Transfer PopTransfer();
    std::size_t GetQueueSize() const { return m_queue.size(); }
    const std::deque<Transfer>& GetQueue() const { return m_queue; }
    std::list<std::string>& GetTextList() { return m_texts; }

    /// Copies or moves every queued file to its kind's folder and logs each
    /// step in the daily log of `logFolder` (none when it is no folder).
    /// An entry of kind 0 ends the run; the entries after it stay queued.
    void RunTransfer(const std::string& logFolder);
    int CheckTransfer(const std::string& folder, const std::string& path) const;
    /// "backuplog-yymmdd.txt" of the current UTC date.
    static std::string GetLogFileName();
    static std::string GetTransferMessage(int index);

    std::int32_t Version;
    std::int32_t BackupMethod;
    std::int32_t BackupVerbose;
    std::int32_t TransferRunning;
    std::int32_t BackupFlag;
    std::int32_t BackupType;
    std::string BackupFolder;

private:
    void TakeOlderFolder();

    std::deque<Transfer> m_queue;
    std::map<std::int32_t, std::string> m_folders;
    std::list<std::string> m_texts;
};
