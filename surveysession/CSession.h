#pragma once
// The survey session: the survey lines loaded from line files, the ordered
// selection of lines to run (entry 0 the current line), ten main lines with
// the wing lines derived from them, ten additional terrain definitions, the
// loaded line files with their modification times, the recently removed
// line files, naming and counting settings, and the settings objects
// (automatic survey, fix, closure, replay).
//
// A line is known by its file name and record number; its flag word
// carries bit 1 (selected) and bit 2 (reversed).
//
// Session file (class-library archive, little-endian; texts counted):
//   1  int32 version (7)                         always
//   2  uint32 Blocks                             always
//   3  int32 Options, SequenceNr, text UserFormat,
//      automatic-survey record                   Blocks & 2
//   4  fix definition, closure definition        Blocks & 4
//   5  int32 n, n survey lines (line archive form, version 5)   Blocks & 1
//   6  int32 n, n PRIORITY (264 raw bytes)       Blocks & 1
//   7  int32 n, n x (text file name, int64 time) Blocks & 1
//   8  MRU list: count (uint16, or 0xFFFF and uint32), texts   Blocks & 1
//   9  int32 n (10), n sAddMainLine (312 raw bytes)           Blocks & 1
//   10 int32 MaxWingLineOffset                   Blocks & 1
//   11 int32 n (10), n wing lines                Blocks & 1
//   12 int32 n (10), n terrain definitions       Blocks & 1
//   13 replay definition                         Blocks & 8
//   14 int32 PredefinedStorageName               always (read from version 6)
//   15 int32 UniqueCounter, three int32 0        always (read from version 7)
//
// No operation takes the session's lock: callers sharing a session between
// threads hold Lock/Unlock around each use. The transformation is borrowed.

#include "geometry/CSurveyLine.h"
#include "session/CAutoSurvey.h"
#include "session/CClosureDef.h"
#include "session/CReplayDef.h"
#include "surveydb/CFixDef.h"
#include "surveysession/CTerrainDef.h"
#include "surveysession/LineFileMap.h"
#include "surveysession/SessionRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CArchive;
class CSurveyLineTransformation;
namespace Kve
{
class CKVERegistry;
}

class CSession
{
public:
    static constexpr std::int32_t CurrentVersion = 7;
    static constexpr std::uint32_t BlockLines = 1, BlockAutoSurvey = 2, BlockFixAndClosure = 4, BlockReplay = 8;
    static constexpr std::int32_t OptionStoreWaterColumn = 0x10, OptionWingLines = 0x10000;
    static constexpr std::uint32_t LineSelected = 1, LineReversed = 2, LineFullSearch = 8, LineStatus = 256;
    static constexpr std::size_t MainLineCount = 10, MaxMruFiles = 10;

    /// Makes a parallel copy of a line `offset` to the right of its
    /// direction; false when none can be made. The session's wing lines are
    /// made through it.
    using LineOffsetter = std::function<bool(const CSurveyLine& line, double offset, CSurveyLine& out)>;

    CSession();
    virtual ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession& other);

    void Reset();
    void CopyFrom(const CSession& other);
    /// Reads or writes the session file. False, with the failure logged
    /// naming the archive, when a version is refused or the archive fails;
    /// what was read stays. A survey line of an unsupported version raises
    /// Kve::IArchiveException to the caller.
    virtual bool Serialize(CArchive& archive);

    CSurveyLine* GetLine(int n) const;
    int GetLineCount() const { return static_cast<int>(Lines.size()); }
    /// n outside 0 to 9 raises std::invalid_argument.
    CTerrainDef& GetTerrain(int n);
    void SetTerrain(int n, const CTerrainDef& terrain);

    void SetTransformation(CSurveyLineTransformation* transformation);
    CSurveyLineTransformation* GetTransformation() const { return Transformation; }
    bool UpdateAllLines();
    bool UpdateLine(CSurveyLine* line);

    // Line accessors.
    CSurveyLine* GetCurrentLine() const;
    CSurveyLine* GetNextLine() const;
    CSurveyLine* GetLastLine() const;
    std::int32_t GetCurrentLineKind() const;
    std::string GetCurrentLineName() const;
    double GetCurrentStartBearing() const;
    CSurveyLine* GetRunLine();
    CSurveyLine* FindSurveyLine(const std::string& fileName, std::int32_t record) const;
    CSurveyLine* FindLineByName(const std::string& fileName, const std::string& lineName) const;

    // Main and wing lines.
    sAddMainLine& GetMainLine(int n);
    void SetMainLine(int n, const sAddMainLine& mainLine);
    CSurveyLine* GetWingLine(int n);
    int CountResolvedMainLines() const;
    void UpdateMainLines();
    /// Replaces the way wing lines are offset (an empty one restores the
    /// CAD engine's offset).
    void SetLineOffsetter(LineOffsetter offsetter);

    // Selection.
    void CleanSelection();
    void SelectLine(int index, bool front);
    void DeselectLine(int index);
    void SelectAll();
    void DeselectAll();
    bool SelectByRecord(std::int32_t record, const std::string& fileName, bool front);
    bool MakeCurrent(const std::string& fileName, std::int32_t record, bool rotate);
    void SwapSelection(int a, int b);
    void RotateSelection(int shift);
    bool AdvanceSelection(bool forward);
    void SortSelection(int key, bool ascending);
    bool SelectClosestLine(double x, double y);
    PRIORITY GetSelectionEntry(int position) const;
    int GetSelectionCount() const { return static_cast<int>(Selection.size()); }

    // Automatic survey.
    bool AutoReverseCurrentLine(double x, double y, double heading);
    int CheckWaypointList() const;
    int RefreshAreaPolygons();
    template <class Combo>
    static int FillLineDirectionChoices(Combo& combo)
    {
        combo.ResetContent();
        const char* texts[] = {"Planning", "Same as previous", "Opposite to previous"};
        for (int i = 0; i < 3; ++i)
            combo.AddString(texts[i], i);
        return combo.GetCount();
    }
    template <class Combo>
    int FillAutoSurveyTypeChoices(Combo& combo) const
    {
        combo.ResetContent();
        for (int type = 0; type <= CAutoSurvey::TypeArea; ++type)
            combo.AddString(AutoSurvey.GetTypeName(type), type);
        return combo.GetCount();
    }

    // Keyed settings.
    bool LoadSettings(Kve::CKVERegistry& provider);
    void SaveSettings(Kve::CKVERegistry& provider);
    void SaveStorageNameSettings(Kve::CKVERegistry& provider) const;

    // Line files.
    int AddLineFile(const std::string& path, int select, int further);
    CSurveyLine* AddLine(const CSurveyLine& line, int position);
    CSurveyLine* AppendLine(const CSurveyLine& line, bool select);
    bool RefreshLine(const CSurveyLine& line);
    void RemoveLineFile(const std::string& path);
    bool ReloadChangedFiles(int select, bool force);
    bool IsLineFileLoaded(const std::string& path) const;
    bool IsLineFileChanged(const std::string& path) const;
    bool UpdateLineFileTime(const std::string& path);
    void ForgetLineFile(const std::string& path);
    void RemoveMruFile(const std::string& path);
    int GetLineFiles(std::vector<std::string>* files) const;
    int GetMruFiles(std::vector<std::string>* files) const;

    /// Writes the selected lines as text (CR LF line ends); nothing without
    /// a selection or a current line. False when nothing was written.
    bool ExportSelectionText(const std::string& path) const;

    // Locking (the timeout is not used: the call waits until the session is free).
    bool Lock(std::uint32_t timeout = 0xFFFFFFFF);
    bool Unlock(std::int32_t count, std::int32_t* previous) { (void)count, (void)previous; return true; }
    bool Unlock();

    CSurveyLineTransformation* Transformation = nullptr;
    std::int32_t Version;
    std::uint32_t Blocks = 0xFFFF;
    std::int32_t Options;
    std::int32_t SequenceNr;
    std::string UserFormat;
    CAutoSurvey AutoSurvey;
    CFixDef FixDef;
    CReplayDef ReplayDef;
    CClosureDef ClosureDef;
    std::vector<std::unique_ptr<CSurveyLine>> Lines;
    std::vector<PRIORITY> Selection;
    LineFileMap LineFiles;
    std::vector<std::string> MruFiles;
    std::vector<sAddMainLine> MainLines;
    std::vector<CSurveyLine> WingLines;
    std::vector<CTerrainDef> Terrains;
    std::int32_t MaxWingLineOffset;
    std::int32_t PredefinedStorageName;
    std::int32_t UniqueCounter;

private:
    void Write(CArchive& archive);
    void Read(CArchive& archive);
    void ReadLines(CArchive& archive);
    void ReadMainAndWingLines(CArchive& archive);
    CSurveyLine* QualifyingLine(std::size_t position) const;
    PRIORITY MakeEntry(int index) const;
    bool SetEntryFromLine(PRIORITY& entry, int index) const;
    void RemoveLineAt(std::size_t index);
    void AddLoadedLine(const CSurveyLine& line, bool select);
    /// Refreshes the lines already held and adds the others; the record
    /// numbers of all go to `records`. The count added.
    int MergeLoadedLines(const std::vector<CSurveyLine>& lines, bool select,
                         std::vector<std::int32_t>& records);
    int LoadBfzFile(const std::string& path, bool select);
    int LoadEngineProject(const std::string& path, bool select);
    void RecordFileRead(const std::string& path);
    void RemoveFileLinesNotIn(const std::string& path, std::vector<std::int32_t> records);

    std::recursive_mutex m_lock;
    LineOffsetter m_offsetter;
};

/// The CAD engine's parallel offset of a line, made in a temporary project:
/// the line is written as a record, offset `offset` to the right, and the
/// new record read back (named after the main line's file, without a name).
bool OffsetLineInEngine(const CSurveyLine& line, double offset, CSurveyLine& out);
/// A parallel offset without the engine: every section moved `offset` to
/// the right of its direction (arcs keep their centre), corners of straight
/// sections joined by extending both to their intersection (a mitre).
bool OffsetLineParallel(const CSurveyLine& line, double offset, CSurveyLine& out);
/// The first number in a line name, or 3.4028235e38 when it has no digit.
double NumberInName(const std::string& name);
