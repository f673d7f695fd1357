#pragma once
// The current survey project: its settings file (written by the survey
// console), its folders and its project-wide values. Every program asks one
// of these objects where the project lives; a watcher thread reloads it when
// the console sets the named event "Console_Global_Settings".

#include "core/CArchive.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CProjectSettingsWatcher;

class CProjectSettings
{
public:
    /// One carried value-range record of the settings file (288 bytes stored).
    struct ValueRange
    {
        std::int32_t kind = 0;
        double minimum = 0.0;
        double maximum = 0.0;
        std::array<char, 260> text{};

        bool operator==(const ValueRange&) const = default;
    };

    static constexpr int kOptionCount = 14;
    static constexpr int kRangeCount = 35;
    static constexpr std::uint8_t kFileVersion = 11;

    /// Result of the last read or write of the settings file.
    enum FileVersionState : std::int32_t
    {
        FileNewer = 0,  ///< newer than version 11, refused
        FileCurrent = 1,
        FileOlder = 2,
        FileForced = 3  ///< forced to version 11, or written over another state
    };

    /// Mode 0: the file named by the registry value "ProjectSettingsFile 9";
    /// mode 1: the file named by "Last Project" of the project application.
    CProjectSettings(int watcher = 1, int mode = 0);
    /// Takes the source's values (never its file, mode or watcher); reads no file.
    CProjectSettings(const CProjectSettings& source, int watcher, int mode);
    CProjectSettings& operator=(const CProjectSettings& source);
    ~CProjectSettings();

    void Reset();
    /// 1 when the file was read, 0 after a file or archive error; never throws.
    int Reload(const char* path = nullptr);
    /// Throws CFileException and CArchiveException, keeping the values read
    /// from the last good file (project folder, name and version state follow
    /// the path tried); returns CloseFile's result.
    int Load(const char* path = nullptr, bool force = false);
    int OpenFile(const std::string& path, int direction);
    int CloseFile();
    void AbortFile();
    void SerializeFile(CArchive& archive, bool force);

    bool ReadProjectMetadata(const std::string& path);
    bool WriteProjectMetadata(const std::string& path);
    /// With `withFolder`, the folder of `file` (of the settings file when null)
    /// followed by "kve.project"; else the file name alone.
    std::string GetMetadataPath(const char* file, bool withFolder) const;

    static std::string NorthReferenceName(int reference);
    /// Folder part of a path ('\' and '/' both separate); with `withoutSeparator` no trailing one.
    static std::string GetFolderOfPath(const std::string& path, bool withoutSeparator);
    /// Last component of a path; with `withoutExtension` the text from its last dot is cut.
    static std::string GetFileTitleOfPath(const std::string& path, bool withoutExtension);

    // Every accessor answers a copy taken under the object's lock: the
    // watcher thread may be replacing the values at the same moment.
    std::string GetProjectFolder() const { return Locked(m_projectFolder); }
    std::string GetProjectName() const { return Locked(m_projectName); }
    std::string GetAlternateRoot() const { return Locked(m_alternateRoot); }
    std::string GetUserName() const { return Locked(m_userName); }
    std::string GetJobNumber() const { return Locked(m_jobNumber); }
    std::string GetTemplateDatabase() const { return Locked(m_templateDatabase); }
    std::string GetCrsWkt() const { return Locked(m_crsWkt); }
    std::string GetSurveyType() const;
    std::string GetDescription() const;
    std::string GetCarriedText() const { return Locked(m_carriedText); }
    std::string GetSettingsFilePath() const { return Locked(m_settingsFilePath); }
    std::uint32_t GetLocalFolderMask() const { return Locked(m_localFolderMask); }
    std::int32_t GetFileVersionState() const { return Locked(m_fileVersionState); }
    std::int32_t GetOption(int number) const; ///< options 1 to 14; 0 for others
    /// Changes option 1 to 14 in memory only (programs that hold settings of
    /// their own, and tests); other numbers are ignored.
    void SetOption(int number, std::int32_t value);
    ValueRange GetValueRange(int index) const;
    std::array<std::uint32_t, 4> GetProjectBlock() const { return Locked(m_projectBlock); }
    int GetMode() const { return m_mode; }

    /// The user name with the flag telling whether it may be shown.
    std::string GetUserNameText(bool& isSet) const;
    std::string GetJobNumberText() const { return GetJobNumber(); }
    /// Grows whenever any settings object's job number may have changed
    /// (counted across objects, so one made where another was freed never
    /// looks unchanged): a reader asking once per record keeps its copy
    /// while this stays the same.
    static std::uint64_t JobNumberChanges() { return s_jobNumberChanges.load(std::memory_order_acquire); }
    /// Distance kind (option 6): 0 ellipsoidal, 1 grid distances.
    std::int32_t GetDistanceKind() const { return GetOption(6); }
    /// Bearing kind (option 7): 0 true, 1 grid bearings.
    std::int32_t GetBearingKind() const { return GetOption(7); }

    // Values other programs name that the settings file carries.
    /// The job text: the carried text stored after the alternative root.
    std::string GetJobText() const { return GetCarriedText(); }
    /// The project's other stored name: the first 260-byte text.
    std::string GetOtherProjectName() const;
    /// The storage name: the second 260-byte text.
    std::string GetStorageName() const;
    /// The flag word: the local-folder mask.
    std::uint32_t GetFlagWord() const { return GetLocalFolderMask(); }
    /// Whether survey sessions are keyed by the project folder's name (flag
    /// word bit 3, the line-data folder kept in the project) rather than by
    /// the alternative root's.
    bool UsesProjectFolderName() const { return (GetFlagWord() & 0x8) != 0; }
    /// The Database folder with a trailing separator and the template database name.
    std::string GetDatabasePath() const;
    /// The colour table column of the project's colour scheme (option 8).
    std::int32_t GetColourScheme() const { return GetOption(8); }
    /// The S-52 colour table column (option 8, the same column).
    std::int32_t GetS52ColourColumn() const { return GetOption(8); }
    /// The geographic display format number (option 9).
    std::int32_t GetGeoDisplayFormat() const { return GetOption(9); }
    /// Whether grid cells are coloured (option 13, 1 by default).
    std::int32_t GetGridColourFlag() const { return GetOption(13); }

    // Folder kinds.
    std::string GetFolder(std::uint32_t kind, bool trailing) const;
    static std::string GetSubFolderName(std::uint32_t kind);
    static std::string GetFileTypeCaption(std::uint32_t kind);
    static std::string GetDefaultExtension(std::uint32_t kind);
    static std::string GetFileFilter(std::uint32_t kind);
    /// With `forDialog` every '|' becomes NUL and one more NUL ends the list.
    static std::string GetDialogFilter(std::uint32_t kind, bool forDialog);
    std::string GetExportFolder(bool trailing) const;
    std::string GetExportSettingsFolder(bool trailing) const;
    std::string GetDisplaySettingsFolder(bool trailing) const;

    void SetUserName(const std::string& name) { SetLocked(m_userName, name); }
    void SetAlternateRoot(const std::string& root) { SetLocked(m_alternateRoot, root); }
    void SetLocalFolderMask(std::uint32_t mask) { SetLocked(m_localFolderMask, mask); }
    void SetProjectFolder(const std::string& folder) { SetLocked(m_projectFolder, folder); }

    /// Starts the reloading watcher when `watcher` is non-zero.
    void StartWatcher(int watcher);
    /// Stops a running watcher (the destructor does this too).
    void StopWatcher();

private:
    template <class T>
    T Locked(const T& member) const
    {
        std::lock_guard lock(m_lock);
        return member;
    }
    template <class T>
    void SetLocked(T& member, const T& value)
    {
        std::lock_guard lock(m_lock);
        member = value;
    }

    void CopyValues(const CProjectSettings& source);
    /// Called after every write of the job number.
    static void NoteJobNumberChange() { s_jobNumberChanges.fetch_add(1, std::memory_order_release); }
    void SetRangeDefaults();
    void ReadSettingsFileName();
    void ReadBody(CArchive& archive);
    void WriteBody(CArchive& archive) const;
    void CheckRanges(const CArchive& archive) const;
    static std::string FixedText(const char* text, std::size_t size);
    template <std::size_t N>
    static std::string FixedText(const std::array<char, N>& text)
    {
        return FixedText(text.data(), N);
    }

    // Recursive: a load holds it throughout and calls the public accessors.
    mutable std::recursive_mutex m_lock;
    int m_mode = 0;
    std::array<std::int32_t, kOptionCount> m_options{};
    std::array<std::array<char, 260>, 3> m_texts{};
    std::array<ValueRange, kRangeCount> m_ranges{};
    std::array<char, 260> m_surveyType{};
    std::array<char, 2048> m_description{};
    std::int32_t m_userNameValid = 1;
    std::string m_userName;
    std::string m_projectFolder;
    std::string m_projectName;
    std::string m_alternateRoot;
    std::string m_carriedText;
    std::string m_templateDatabase;
    std::uint32_t m_localFolderMask = 0;
    std::string m_settingsFilePath;
    std::unique_ptr<CArchive> m_archive;
    std::string m_crsWkt;
    std::array<std::uint32_t, 4> m_projectBlock{};
    std::string m_jobNumber;
    static inline std::atomic<std::uint64_t> s_jobNumberChanges{0};
    std::int32_t m_fileVersionState = FileCurrent;
    std::unique_ptr<CProjectSettingsWatcher> m_watcher;
};
