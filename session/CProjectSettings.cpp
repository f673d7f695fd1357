/*
 * Reads a survey project's binary settings file into fields guarded by one recursive lock, writes
 * it back and builds folder paths from the result. A load runs from Reload through Load, OpenFile,
 * SerializeFile and ReadBody to CheckRanges; the metadata file beside the settings file then
 * overrides some values, and CloseFile drops the archive. Load works on the live fields and puts a
 * snapshot back when a step throws. ReadBody and WriteBody must keep the same field order, since
 * the format carries no tags. The path last opened is remembered and serves later calls that pass
 * null.
 */
#include "session/CProjectSettings.h"

#include "session/CProjectSettingsWatcher.h"
#include "session/ProjectFolderKinds.h"
#include "session/ProjectMetadata.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{
// Indexed by option number minus one: option 9 starts at 2 and option 10 at 24.
constexpr std::array<std::int32_t, CProjectSettings::kOptionCount> kOptionDefaults{
    0, 1, 0, 0, 1, 1, 0, 0, 2, 24, 0, 0, 1, 0};

// Accepted ranges of options 1 to 13 on reading; option 10 takes any value.
struct Bounds
{
    std::int32_t low, high;
};
// Both ends are accepted, so option 4 may be anything from -1 to 14. The bounds apply on reading
// only; SetOption does not consult them.
constexpr std::array<Bounds, 13> kOptionBounds{{{0, 1},
                                                {0, 1},
                                                {0, 3},
                                                {-1, 14},
                                                {0, 3},
                                                {0, 1},
                                                {0, 1},
                                                {0, 3},
                                                {0, 12},
                                                {INT32_MIN, INT32_MAX},
                                                {0, 2},
                                                {-12, 14},
                                                {0, 1}}};

// (minimum, maximum) of entries 1 to 6 of the five groups of value ranges.
constexpr double kDay1 = 1136073600.0; // 2006-01-01 00:00 UTC
constexpr double kDay2 = 1136160000.0; // 2006-01-02 00:00 UTC
// The seventh entry of each group has no row here and stays zero.
constexpr double kRangeDefaults[5][6][2] = {
    {{-25, 0}, {-2, 2}, {0, 1}, {kDay1, kDay2}, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, {kDay1, kDay2}, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, {kDay1, kDay2}, {0, 10}, {-5, 5}},
    {{0, 100}, {0, 1}, {0, 100}, {kDay1, kDay2}, {0, 10}, {-5, 5}},
    {{-128, 0}, {0, 1}, {-128, 0}, {kDay1, kDay2}, {-128, 0}, {-128, 127}},
};

constexpr const char* kMetadataFileName = "kve.project";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Gives npos when the path has no separator, which both callers test before cutting.
std::size_t LastSeparator(const std::string& path)
{
    const auto pos = path.find_last_of("\\/");
    return pos;
}

// Cuts the text to N - 1 bytes so that the last byte stays NUL: 300 bytes put into a 260-byte
// field keep their first 259.
template <std::size_t N>
void CopyIntoFixed(std::array<char, N>& field, const std::string& text)
{
    field.fill('\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

// Takes the stored bytes as they are, so a full field may hold no NUL. Such fields are turned into
// strings through FixedText, which stops at the field's size.
template <std::size_t N>
void ReadFixed(CArchive& ar, std::array<char, N>& field)
{
    ar.ReadExactly(field.data(), N);
}

std::string NativeSubFolder(std::string sub)
{
    std::replace(sub.begin(), sub.end(), '\\', '/');
    return sub;
}
} // namespace

// Reset comes first and already needs m_mode for the folder mask. Reload(nullptr) takes its path
// from m_settingsFilePath, so the name has to be looked up before it; if the reload fails, the
// defaults stand. The watcher starts last, so its thread cannot reload an object that is still
// being built.
CProjectSettings::CProjectSettings(int watcher, int mode) : m_mode(mode)
{
    Reset();
    ReadSettingsFileName();
    Reload(nullptr);
    StartWatcher(watcher);
}

// Opens no file and leaves m_settingsFilePath empty, so a null path names no file until Load or
// OpenFile is given one. Load uses this constructor, with watcher 0, for its snapshot.
CProjectSettings::CProjectSettings(const CProjectSettings& source, int watcher, int mode) : m_mode(mode)
{
    Reset();
    CopyValues(source);
    StartWatcher(watcher);
}

CProjectSettings& CProjectSettings::operator=(const CProjectSettings& source)
{
    if (this != &source)
        CopyValues(source);
    return *this;
}

// The watcher has to stop first, as its thread reloads the fields that Reset clears.
CProjectSettings::~CProjectSettings()
{
    StopWatcher();
    Reset();
}

// A new settings field must be added here as well as in Reset; otherwise assignment loses it and a
// failed Load does not restore it. The archive, file path, mode and watcher stay the target's own.
void CProjectSettings::CopyValues(const CProjectSettings& source)
{
    // Takes both locks together without deadlock, even if two threads assign two objects to each
    // other at once.
    std::scoped_lock lock(m_lock, source.m_lock);
    m_userNameValid = source.m_userNameValid;
    m_userName = source.m_userName;
    m_projectFolder = source.m_projectFolder;
    m_projectName = source.m_projectName;
    m_alternateRoot = source.m_alternateRoot;
    m_carriedText = source.m_carriedText;
    m_templateDatabase = source.m_templateDatabase;
    m_localFolderMask = source.m_localFolderMask;
    m_crsWkt = source.m_crsWkt;
    m_fileVersionState = source.m_fileVersionState;
    m_projectBlock = source.m_projectBlock;
    m_options = source.m_options;
    m_texts = source.m_texts;
    m_ranges = source.m_ranges;
    m_surveyType = source.m_surveyType;
    m_description = source.m_description;
    m_jobNumber = source.m_jobNumber;
    NoteJobNumberChange();
}

// Keeps m_settingsFilePath, so a later load with a null path still finds the same file.
void CProjectSettings::Reset()
{
    std::lock_guard lock(m_lock);
    m_archive.reset();
    m_projectFolder.clear();
    m_projectName.clear();
    m_templateDatabase.clear();
    m_crsWkt.clear();
    m_alternateRoot.clear();
    m_carriedText.clear();
    m_userName.clear();
    m_jobNumber.clear();
    NoteJobNumberChange();
    m_projectBlock.fill(0);
    for (auto& text : m_texts)
        text.fill('\0');
    m_surveyType.fill('\0');
    m_description.fill('\0');
    // A set bit keeps that folder kind in the project; a clear bit lets GetFolder move it to the
    // alternate root. Outside mode 1 only bits 25 and 26 are clear. The mask stored in a settings
    // file replaces this value.
    m_localFolderMask = m_mode == 1 ? 0x0710A85Bu : 0xF9FFFFFFu;
    m_userNameValid = 1;
    m_options = kOptionDefaults;
    SetRangeDefaults();
    m_fileVersionState = FileCurrent;
}

void CProjectSettings::SetRangeDefaults()
{
    m_ranges.fill(ValueRange{});
    for (int group = 0; group < 5; ++group)
        for (int entry = 0; entry < 6; ++entry)
        {
            // Each group takes seven slots, so group 3, entry 1 is slot 22 and gets 0 to 1. Slots
            // 6, 13, 20, 27 and 34 keep the zeros from the fill above.
            auto& range = m_ranges[group * 7 + entry];
            range.minimum = kRangeDefaults[group][entry][0];
            range.maximum = kRangeDefaults[group][entry][1];
        }
}

std::int32_t CProjectSettings::GetOption(int number) const
{
    std::lock_guard lock(m_lock);
    return number >= 1 && number <= kOptionCount ? m_options[number - 1] : 0;
}

void CProjectSettings::SetOption(int number, std::int32_t value)
{
    if (number < 1 || number > kOptionCount)
        return;
    std::lock_guard lock(m_lock);
    m_options[number - 1] = value;
}

// The index counts from 0 to 34. Others throw std::out_of_range, negative ones too, because the
// cast turns them into very large numbers.
CProjectSettings::ValueRange CProjectSettings::GetValueRange(int index) const
{
    std::lock_guard lock(m_lock);
    return m_ranges.at(static_cast<std::size_t>(index));
}

std::string CProjectSettings::GetSurveyType() const
{
    std::lock_guard lock(m_lock);
    return FixedText(m_surveyType);
}

std::string CProjectSettings::GetDescription() const
{
    std::lock_guard lock(m_lock);
    return FixedText(m_description);
}

std::string CProjectSettings::GetOtherProjectName() const
{
    std::lock_guard lock(m_lock);
    return FixedText(m_texts[0]);
}

std::string CProjectSettings::GetStorageName() const
{
    std::lock_guard lock(m_lock);
    return FixedText(m_texts[1]);
}

std::string CProjectSettings::GetUserNameText(bool& isSet) const
{
    std::lock_guard lock(m_lock);
    isSet = m_userNameValid != 0;
    return m_userName;
}

// Holding the lock across both parts keeps the folder and the database name from the same load;
// GetFolder takes it again, which the recursive mutex allows.
std::string CProjectSettings::GetDatabasePath() const
{
    std::lock_guard lock(m_lock);
    return GetFolder(ProjectFolderKind::Database, true) + m_templateDatabase;
}

std::string CProjectSettings::FixedText(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Turns a failure into 0 after dropping the open archive. Load has by then restored the earlier
// values.
int CProjectSettings::Reload(const char* path)
{
    std::lock_guard lock(m_lock);
    try
    {
        return Load(path, false);
    }
    catch (const std::exception&)
    {
        AbortFile();
        return 0;
    }
}

int CProjectSettings::Load(const char* path, bool force)
{
    // Held for the whole load, so readers see the values either before or
    // after it, never half replaced.
    std::lock_guard lock(m_lock);
    // A file that cannot be read (missing, cut short, damaged) leaves the
    // values read from the last good file. The project folder and name come
    // from the path and stand even without a readable file, as the version
    // state tells of the refused one.
    const CProjectSettings loaded(*this, 0, m_mode);
    try
    {
        const std::string file = path ? std::string(path) : m_settingsFilePath;
        m_projectFolder = GetFolderOfPath(file, true);
        // The name comes from the folder, not from the file, and loses its last extension:
        // "D:\Jobs\North.v2\a.dat" gives the folder "D:\Jobs\North.v2" and the name "North".
        m_projectName = GetFileTitleOfPath(m_projectFolder, true);
        OpenFile(file, 1);
        try
        {
            SerializeFile(*m_archive, force);
        }
        catch (const CArchiveException&)
        {
            AbortFile();
            throw;
        }
        const std::string metadata = GetMetadataPath(file.c_str(), true);
        // A metadata file that exists wins over the settings file. If there is none, only a mode 0
        // object creates it, from the values just read; the result of that write does not affect
        // the load.
        if (!ReadProjectMetadata(metadata) && m_mode == 0)
            WriteProjectMetadata(metadata);
        return CloseFile();
    }
    catch (...)
    {
        // These three describe the attempt that failed, so they are saved before CopyValues
        // overwrites them with the snapshot's.
        const std::int32_t state = m_fileVersionState;
        const std::string folder = m_projectFolder;
        const std::string name = m_projectName;
        CopyValues(loaded);
        m_fileVersionState = state;
        m_projectFolder = folder;
        m_projectName = name;
        throw;
    }
}

// Direction 1 reads the file; any other value prepares an archive for that path. The path is
// stored before anything can fail, so it is also the one a later null path or CloseFile uses.
int CProjectSettings::OpenFile(const std::string& path, int direction)
{
    std::lock_guard lock(m_lock);
    m_archive.reset();
    m_settingsFilePath = path;
    if (path.empty())
        throw CFileException(CFileException::badPath, 0, path);
    if (direction == 1)
        m_archive = std::make_unique<CArchive>(CArchive::FromFile(path));
    else
        m_archive = std::make_unique<CArchive>(path);
    return 1;
}

// Nothing reaches the disk before this call when storing: the archive is saved here, and a file
// error drops it and gives 0. A reading archive is just released. Without an open archive the
// result is 0.
int CProjectSettings::CloseFile()
{
    std::lock_guard lock(m_lock);
    if (!m_archive)
        return 0;
    try
    {
        if (m_archive->IsStoring())
            m_archive->SaveToFile(m_settingsFilePath);
    }
    catch (const CFileException&)
    {
        AbortFile();
        return 0;
    }
    m_archive.reset();
    return 1;
}

void CProjectSettings::AbortFile()
{
    std::lock_guard lock(m_lock);
    m_archive.reset();
}

// Reading replaces fields as it goes, and a refusal can come as late as CheckRanges, so a direct
// caller may be left with mixed values; Load is what restores them.
void CProjectSettings::SerializeFile(CArchive& ar, bool force)
{
    std::lock_guard lock(m_lock);
    if (ar.IsStoring())
    {
        ar << kFileVersion;
        WriteBody(ar);
        if (m_fileVersionState != FileCurrent)
            m_fileVersionState = FileForced;
        return;
    }
    std::uint8_t version = 0;
    ar >> version;
    // The stored version byte is still consumed but counts as 11, so every trailing field is
    // expected in the file.
    if (force)
    {
        version = kFileVersion;
        m_fileVersionState = FileForced;
    }
    else
        m_fileVersionState = version < kFileVersion ? FileOlder : version == kFileVersion ? FileCurrent : FileNewer;
    // The state is set before this test, so it still tells why a file was refused. Versions 8 to
    // 11 pass.
    if (version < 8 || version > kFileVersion)
        ar.Fail(CArchiveException::badSchema);

    ReadBody(ar);
    m_options[13] = 0;
    // Each later version adds a field at the end, and what an older file lacks is reset rather
    // than kept from the previous project. A version 9 file gives option 14, a zero project block
    // and an empty job number.
    if (version >= 9)
        ar >> m_options[13];
    m_projectBlock.fill(0);
    if (version >= 10)
        for (auto& word : m_projectBlock)
            ar >> word;
    m_jobNumber.clear();
    NoteJobNumberChange();
    if (version >= 11) {
        ar.ReadString(m_jobNumber);
        NoteJobNumberChange();
    }
    CheckRanges(ar);
}

void CProjectSettings::ReadBody(CArchive& ar)
{
    std::string spare;
    ar.ReadString(m_alternateRoot);
    ar.ReadString(m_carriedText);
    ar.ReadString(spare);
    ar.ReadString(m_templateDatabase);
    ar >> m_localFolderMask;
    ar.ReadString(m_userName);
    ar >> m_userNameValid;
    for (int i = 0; i < 13; ++i)
    {
        std::int32_t value = 0;
        ar >> value;
        if (i != 4) // option 5 is written from the member but never taken from the file
            m_options[i] = value;
    }
    for (auto& text : m_texts)
        ReadFixed(ar, text);
    // One record takes 4 + 4 + 8 + 8 + 260 + 4 = 288 bytes. Both reserved words must be consumed,
    // or all that follows would be read from the wrong place.
    for (auto& range : m_ranges)
    {
        std::int32_t reserved = 0;
        ar >> range.kind >> reserved >> range.minimum >> range.maximum;
        ReadFixed(ar, range.text);
        ar >> reserved;
    }
    ReadFixed(ar, m_surveyType);
    ReadFixed(ar, m_description);
}

// Writes the layout of version 11: the fields ReadBody takes, then option 14, the project block
// and the job number in the order SerializeFile reads them. The empty string fills the place of
// the spare text.
void CProjectSettings::WriteBody(CArchive& ar) const
{
    ar.WriteString(m_alternateRoot);
    ar.WriteString(m_carriedText);
    ar.WriteString("");
    ar.WriteString(m_templateDatabase);
    ar << m_localFolderMask;
    ar.WriteString(m_userName);
    ar << m_userNameValid;
    for (int i = 0; i < 13; ++i)
        ar << m_options[i];
    for (const auto& text : m_texts)
        ar.Write(text.data(), text.size());
    for (const auto& range : m_ranges)
    {
        ar << range.kind << std::int32_t{0} << range.minimum << range.maximum;
        ar.Write(range.text.data(), range.text.size());
        ar << std::int32_t{0};
    }
    ar.Write(m_surveyType.data(), m_surveyType.size());
    ar.Write(m_description.data(), m_description.size());
    ar << m_options[13];
    for (auto word : m_projectBlock)
        ar << word;
    ar.WriteString(m_jobNumber);
}

void CProjectSettings::CheckRanges(const CArchive& ar) const
{
    bool ok = m_userNameValid == 0 || m_userNameValid == 1;
    for (int i = 0; i < 13; ++i)
        ok = ok && m_options[i] >= kOptionBounds[i].low && m_options[i] <= kOptionBounds[i].high;
    if (!ok)
        ar.Fail(CArchiveException::badIndex);
}

// False means there is no such file, which makes Load create one in mode 0. An entry the file
// lacks leaves the present value alone.
bool CProjectSettings::ReadProjectMetadata(const std::string& path)
{
    std::lock_guard lock(m_lock);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const auto metadata = ProjectMetadata::Open(path);
    if (auto v = metadata->GetUser())
        m_userName = *v;
    if (auto v = metadata->GetSurveyType())
        CopyIntoFixed(m_surveyType, *v);
    if (auto v = metadata->GetDescription())
        CopyIntoFixed(m_description, *v);
    if (auto v = metadata->GetCrsWkt())
        m_crsWkt = *v;
    if (auto v = metadata->GetJobNumber()) {
        m_jobNumber = *v;
        NoteJobNumberChange();
    }
    return true;
}

bool CProjectSettings::WriteProjectMetadata(const std::string& path)
{
    std::lock_guard lock(m_lock);
    const auto metadata = ProjectMetadata::Open(path);
    metadata->SetUser(m_userName);
    metadata->SetSurveyType(GetSurveyType());
    metadata->SetDescription(GetDescription());
    metadata->SetCrsWkt(m_crsWkt);
    metadata->SetJobNumber(m_jobNumber);
    return metadata->Save();
}

// The folder keeps its separator here so that the name can be appended directly. A path without a
// folder gives the bare file name.
std::string CProjectSettings::GetMetadataPath(const char* file, bool withFolder) const
{
    if (!withFolder)
        return kMetadataFileName;
    std::lock_guard lock(m_lock);
    const std::string path = file ? std::string(file) : m_settingsFilePath;
    return GetFolderOfPath(path, false) + kMetadataFileName;
}

std::string CProjectSettings::NorthReferenceName(int reference)
{
    switch (reference)
    {
    case 0: return "True";
    case 1: return "Grid";
    case 2: return "Crd";
    default: return "N/A";
    }
}

std::string CProjectSettings::GetFolderOfPath(const std::string& path, bool withoutSeparator)
{
    const auto pos = LastSeparator(path);
    if (pos == std::string::npos)
        return {};
    return path.substr(0, withoutSeparator ? pos : pos + 1);
}

// The dot is looked for only after the last separator, so dots in folder names do no harm: "a.b/c"
// gives "c", and "x.tar.gz" gives "x.tar".
std::string CProjectSettings::GetFileTitleOfPath(const std::string& path, bool withoutExtension)
{
    const auto pos = LastSeparator(path);
    std::string name = pos == std::string::npos ? path : path.substr(pos + 1);
    if (withoutExtension)
    {
        const auto dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

// A kind without a subfolder name yields the project folder itself.
std::string CProjectSettings::GetFolder(std::uint32_t kind, bool trailing) const
{
    std::lock_guard lock(m_lock);
    const std::string sub = GetSubFolderName(kind);
    std::string folder = m_projectFolder;
    if (!sub.empty())
    {
        std::string root = m_projectFolder;
        // The alternate root applies only if the kind has no bit outside RedirectableMask, a root
        // is set and at least one of the kind's bits is clear in the local mask. With mask
        // 0x0710A85B, kind 0x8 stays in the project because bit 3 is set.
        const bool redirectable = (kind & ~ProjectFolderKind::RedirectableMask) == 0;
        if (redirectable && !m_alternateRoot.empty() && (m_localFolderMask & kind) != kind)
            root = m_alternateRoot;
        // No separator is added at the join, so the subfolder name has to bring its own; stripping
        // the root's avoids a double one.
        while (!root.empty() && IsSeparator(root.back()))
            root.pop_back();
        folder = root + NativeSubFolder(sub);
    }
    if (trailing)
        folder += '/';
    return folder;
}

std::string CProjectSettings::GetSubFolderName(std::uint32_t kind) { return ProjectFolderKind::SubFolderName(kind); }
std::string CProjectSettings::GetFileTypeCaption(std::uint32_t kind) { return ProjectFolderKind::FileTypeCaption(kind); }
std::string CProjectSettings::GetDefaultExtension(std::uint32_t kind) { return ProjectFolderKind::DefaultExtension(kind); }
std::string CProjectSettings::GetFileFilter(std::uint32_t kind) { return ProjectFolderKind::FileFilter(kind); }

// The dialog form holds NULs inside the string, "A|*.a" becoming "A", NUL, "*.a", NUL. Pass it on
// by data and size or as a std::string; a copy made from a plain char pointer would end at the
// first NUL.
std::string CProjectSettings::GetDialogFilter(std::uint32_t kind, bool forDialog)
{
    std::string filter = GetFileFilter(kind);
    if (forDialog)
    {
        std::replace(filter.begin(), filter.end(), '|', '\0');
        filter.push_back('\0');
    }
    return filter;
}

std::string CProjectSettings::GetExportFolder(bool trailing) const
{
    return GetFolder(ProjectFolderKind::Export, trailing);
}

std::string CProjectSettings::GetExportSettingsFolder(bool trailing) const
{
    return GetFolder(ProjectFolderKind::ExportSettings, trailing);
}

std::string CProjectSettings::GetDisplaySettingsFolder(bool trailing) const
{
    return GetFolder(ProjectFolderKind::DisplaySettings, trailing);
}
