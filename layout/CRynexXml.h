#pragma once
// A layout bound to its XML file. The one reader and writer of generic
// layout files for every program:
//
//   tbl_Generic
//     Created   Date Tovra Product Database Project   (first save)
//     Layout    Name Version Information
//       Header  Mode [Readonly]
//         Modified  Date Tovra Product Database Project   (this save)
//         Controller Layout                       (controller layouts)
//         | Output ... [Display ...] [Export ...]  (all other kinds)
//       Items
//         Item ...          one per top-level item that is not generated
//           SubItem ...     one per sub-item
//
// Attributes equal to their defaults are left out; a reader changes a field
// only for an attribute that is present and not empty. Texts are
// Windows-1252 bytes.

#include "core/CQMarkup.h"
#include "layout/CRynex.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

class CRynexXml : public CRynex, public CQMarkup
{
public:
    /// An empty layout and document, whatever the file name.
    explicit CRynexXml(const char* fileName = nullptr);
    ~CRynexXml() override;

    void Clear();

    /// Reads a layout file. True when it was read and its kind is the
    /// expected one (-1: any kind). Failures are reported through the
    /// layout notifier with the file name and the reason.
    bool Load(const std::string& path, int expectedKind);
    /// Load without a report: for callers that decide themselves what a
    /// layout that does not load means (an output list drops the output,
    /// the editor tells the user in a message of its own).
    bool LoadQuietly(const std::string& path, int expectedKind);
    /// Writes the layout; the good copy is replaced only once the new one
    /// is written.
    bool Save(const std::string& path);
    /// Replaces the header part of the header's own file with `header`.
    bool SaveHeader(const CRynexHeader& header);
    /// Fills the list with the headers of the layouts of one kind in the
    /// kind's folder; true when it is not empty. A layout file of the folder
    /// that does not load goes to the list's `unreadable` with its reason;
    /// other XML files and layouts of another kind are left out.
    bool ListLayouts(int kind, CRynexHeaderList& list);

    /// What the last load read but could not use (an unknown item name,
    /// format, setting word or attribute), each once, with the file, the
    /// line and what is used in its place. The layout loads all the same.
    const std::vector<std::string>& GetLoadWarnings() const { return loadWarnings_; }
    /// Why the last load failed (the text a reported load tells), with the
    /// file; empty after a load that succeeded.
    const std::string& GetLoadFailure() const { return lastLoadFailure_; }
    /// What a time trigger does in the program that reads the layout, as
    /// its warnings tell it; empty: a record every UpdateRate seconds.
    void SetTimeTriggerNote(std::string note) { timeTriggerNote_ = std::move(note); }
    /// The output folder as the file names it (empty without a "Folder"):
    /// the reader puts the kind's default folder in place of one that does
    /// not exist.
    const std::string& GetWrittenFolder() const { return writtenFolder_; }
    /// The line of the file the last load read an item (or sub-item) on;
    /// 0 for an item the load did not read.
    int GetItemLine(const CRynexItem& item) const;
    /// The line of the last load's <Output> (its <Header> without one) and
    /// of the "Mode" that gave the layout's kind; 0 for none.
    int GetOutputLine() const { return outputLine_; }
    int GetModeLine() const { return modeLine_; }
    /// Whether the file the last load read is still as it was then (same
    /// size and modification time): a holder of the layout read may take
    /// it for the file without reading it again.
    bool FileUnchangedSinceLoad() const;

    /// Date, product family version, program version, database file name
    /// and project name of a save made now.
    std::array<std::string, CreationTextCount> GetWriteStamp() const;

private:
    using CQMarkup::Load;
    using CQMarkup::Save;

    struct ParseState
    {
        int mode = 0;
        CRynexItem* item = nullptr;
        bool inLayout = false;
        bool tooDeep = false;  ///< levels below the reader's limit were left out
        std::string modeText;  ///< the last "Mode" read
    };
    ParseState ParseDocument();
    std::string KindMismatchText(const std::string& path, const ParseState& state, int expectedKind) const;
    void WalkLevel(ParseState& state, int depth);
    void VisitElement(ParseState& state);
    void ReadHeaderAttributes();
    void ReadOutputAttributes();
    void ReadDisplayAttributes();
    void ReadItemAttributes(CRynexItem& item);
    void ReadItemTranslator(CRynexItem& item);
    void ReadItemView(CRynexItem& item);
    void Warn(const std::string& key, const std::string& text);
    bool WarningsFull() const;
    void CheckAttributeNames(const std::string& tag, bool inLayout);
    void CheckOutputWords();
    void CheckItem(const CRynexItem& item);
    void CheckOperators(const CRynexItem& item, const std::string& name);
    void CheckKmlCoordinates(const CRynexItem& item, const std::string& name);
    void CheckItemWords(const CRynexItem& item, const std::string& name);
    bool HasAttribute(const std::string& name) const;

    std::string BuildDocument();
    void WriteHeader(class XmlElementText& parent) const;
    void WriteOutput(class XmlElementText& output) const;
    void WriteDisplay(class XmlElementText& display) const;
    void WriteItem(class XmlElementText& parent, const CRynexItem& item) const;
    void WriteItemTranslator(class XmlElementText& element, const CRynexItem& item) const;
    void WriteItemView(class XmlElementText& element, const CRynexItem& item) const;

    std::string DefaultOutputFolder(int kind) const;

    bool reportFailures_ = true; ///< listing a folder skips bad files quietly
    std::string lastLoadFailure_;
    std::vector<std::string> loadWarnings_;
    std::set<std::string> loadWarningKeys_;
    std::string writtenFolder_;
    /// Each item's line, sorted by item once the file is read.
    std::vector<std::pair<const CRynexItem*, int>> itemLines_;
    int outputLine_ = 0;
    int modeLine_ = 0;
    std::string timeTriggerNote_;
    /// The file of the last load that succeeded, as it was then.
    std::string loadedPath_;
    std::uintmax_t loadedSize_ = 0;
    std::filesystem::file_time_type loadedTime_{};
};
