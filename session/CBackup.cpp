#include "session/CBackup.h"

#include "core/CArchive.h"
#include "session/SettingsSection.h"

#include <array>

namespace
{
constexpr const char* kSection = "Backup";
constexpr std::array<const char*, 5> kFolderValues = {"BackupFolderDb", "BackupFolderDtm", "BackupFolderResult",
                                                      "BackupFolderGenericLog", "BackupFolderXtf"};
constexpr std::int32_t kGenericLogType = 8;
} // namespace

void CBackup::SetDefaults()
{
    Version = 3;
    BackupMethod = 0;
    BackupVerbose = 1;
    TransferRunning = 0;
    BackupFlag = 1;
    BackupType = 1;
    BackupFolder.clear();
    m_queue.clear();
    m_folders.clear();
    m_texts.clear();
}

void CBackup::TakeOlderFolder()
{
    BackupFlag = BackupType == kGenericLogType ? 8 : 1;
    SetTransferFolder(BackupType == kGenericLogType ? KindGenericLog : KindDatabase, BackupFolder);
}

void CBackup::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        Version = 3;
        archive << Version << BackupMethod << BackupType << BackupVerbose;
        archive.WriteString(BackupFolder);
        archive << BackupFlag;
        for (std::int32_t kind = KindDatabase; kind <= KindXtf; ++kind)
            archive.WriteString(GetTransferFolder(kind));
        return;
    }
    SetDefaults();
    std::int32_t version = 0;
    archive >> version;
    switch (version)
    {
    case 1:
        archive >> BackupMethod >> BackupType;
        archive.ReadString(BackupFolder);
        break;
    case 2:
        archive >> BackupMethod >> BackupType >> BackupVerbose;
        archive.ReadString(BackupFolder);
        TakeOlderFolder();
        break;
    case 3:
        archive >> BackupMethod >> BackupType >> BackupVerbose;
        archive.ReadString(BackupFolder);
        archive >> BackupFlag;
        for (std::int32_t kind = KindDatabase; kind <= KindXtf; ++kind)
        {
            std::string folder;
            archive.ReadString(folder);
            SetTransferFolder(kind, folder);
        }
        break;
    default:
        throw CArchiveException(CArchiveException::badSchema, "File " + archive.GetFileName() + ": (CBackup class)");
    }
    Version = version;
}

void CBackup::CopyFrom(const CBackup& other)
{
    if (&other != this)
        *this = other;
}

int CBackup::LoadFromRegistry(Kve::CKVERegistry& caller)
{
    SetDefaults();
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::ReadInt32Value(reg, "BackupMethod", BackupMethod);
    Kve::ReadInt32Value(reg, "BackupVerbose", BackupVerbose);
    if (Kve::ReadInt32Value(reg, "BackupType", BackupType))
        BackupFlag = BackupType == kGenericLogType ? 8 : 1;
    if (reg.ReadString("BackupFolder", BackupFolder))
        SetTransferFolder(BackupType == kGenericLogType ? KindGenericLog : KindDatabase, BackupFolder);
    Kve::ReadInt32Value(reg, "BackupFlag", BackupFlag);
    for (std::size_t i = 0; i < kFolderValues.size(); ++i)
    {
        std::string folder;
        if (reg.ReadString(kFolderValues[i], folder))
            SetTransferFolder(static_cast<std::int32_t>(i) + 1, folder);
    }
    return 1;
}

void CBackup::SaveToRegistry(Kve::CKVERegistry& caller) const
{
    Kve::DeleteSettingsSection(caller, kSection);
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::WriteRawInt32(reg, "BackupMethod", BackupMethod);
    Kve::WriteDwordValue(reg, "BackupVerbose", BackupVerbose);
    Kve::WriteRawInt32(reg, "BackupFlag", BackupFlag);
    for (std::size_t i = 0; i < kFolderValues.size(); ++i)
        reg.WriteString(kFolderValues[i], GetTransferFolder(static_cast<std::int32_t>(i) + 1));
}

std::string CBackup::GetTransferFolder(std::int32_t kind) const
{
    const auto found = m_folders.find(kind);
    return found == m_folders.end() ? std::string() : found->second;
}

void CBackup::SetTransferFolder(std::int32_t kind, const std::string& folder)
{
    m_folders[kind] = folder;
}

std::string CBackup::GetMethodName(int method) const
{
    if (method == -1)
        method = BackupMethod;
    switch (method)
    {
    case 0: return "[None]";
    case 1: return "Create Copy after EOL";
    case 2: return "Move after EOL";
    default: return {};
    }
}

std::string CBackup::PopText()
{
    if (m_texts.empty())
        return {};
    std::string text = std::move(m_texts.front());
    m_texts.pop_front();
    return text;
}

CBackup::Transfer CBackup::PopTransfer()
{
    if (m_queue.empty())
        return {std::string(), 0};
    Transfer front = std::move(m_queue.front());
    m_queue.pop_front();
    return front;
}
