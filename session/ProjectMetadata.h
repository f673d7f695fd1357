#pragma once
// The project metadata file "kve.project": an XML document whose elements sit
// directly at document level, one per key. Other programs keep their own
// elements in it, so a write re-reads the file and replaces only the values
// changed through this object; everything else is written back unchanged.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <array>

class ProjectMetadata
{
public:
    /// Reads the file at `path` (a missing file reads as empty). Items of a
    /// file that cannot be read or parsed stay absent, and such a file is
    /// never written over.
    static std::unique_ptr<ProjectMetadata> Open(const std::filesystem::path& path);

    /// Saves when any item is still marked changed.
    ~ProjectMetadata();

    ProjectMetadata(const ProjectMetadata&) = delete;
    ProjectMetadata& operator=(const ProjectMetadata&) = delete;

    std::optional<std::string> GetDescription() const { return TextOf(Description); }
    std::optional<std::string> GetUser() const { return TextOf(User); }
    std::optional<std::string> GetSurveyType() const { return TextOf(SurveyType); }
    std::optional<std::string> GetCrsWkt() const { return TextOf(CrsWkt); }
    std::optional<std::string> GetJobNumber() const { return TextOf(JobNumber); }
    /// The creation time as another program stored it (carried, never set here).
    std::optional<double> GetCreationDateTime() const;

    void SetDescription(const std::string& value) { SetText(Description, value); }
    void SetUser(const std::string& value) { SetText(User, value); }
    void SetSurveyType(const std::string& value) { SetText(SurveyType, value); }
    void SetCrsWkt(const std::string& value) { SetText(CrsWkt, value); }
    void SetJobNumber(const std::string& value) { SetText(JobNumber, value); }

    /// Merges the changed items into the file as it is now on disk. True when
    /// the file was written; false (and nothing written) when it cannot be
    /// read or parsed or cannot be written.
    bool Save();

    int GetVersion() const { return m_version; }
    bool HasFailed() const { return m_failed; }

private:
    enum Item
    {
        Description,
        User,
        SurveyType,
        CrsWkt,
        CreationApp,
        CreationDateTime,
        LastOpenedApp,
        LastOpenedDateTime,
        JobNumber,
        ItemCount
    };

    struct MetadataItem
    {
        std::optional<std::string> value; // the element text as read or set
        bool changed = false;
    };

    struct Tree;

    explicit ProjectMetadata(std::filesystem::path path);
    bool ReadTree(Tree& tree);
    std::optional<std::string> TextOf(Item item) const { return m_items[item].value; }
    void SetText(Item item, const std::string& value);

    std::filesystem::path m_path;
    int m_version = 0;
    bool m_failed = false;
    std::array<MetadataItem, ItemCount> m_items;
};
