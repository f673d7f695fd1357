/*
 * Keeps the session's state, carries it to and from an archive, and finds lines in it. Serialize
 * chooses Write or Read, which walk the same sections in the same order, with Blocks telling which
 * are present; a change to one needs its match in the other. Selection entries refer to Lines by
 * index and record number, and the current, next and last lookups go through QualifyingLine, which
 * checks both. Line pointers handed out belong to the session and become invalid when Reset,
 * CopyFrom from another session or Read replaces the lines.
 */
#include "surveysession/CSession.h"

#include "core/CArchive.h"
#include "core/Klog.h"
#include "session/CSurveyLineTransformation.h"
#include "session/MFCArchiveWrapper.h"

#include <boost/algorithm/string/predicate.hpp>

#include <stdexcept>

namespace
{
constexpr const char* kNoName = "Noname";

void CheckTerrainIndex(int n)
{
    if (n < 0 || n >= static_cast<int>(CSession::MainLineCount))
        throw std::invalid_argument("terrain definition index out of range");
}
} // namespace

CSession::CSession()
{
    // Several number members have no initialiser in the class, so Reset gives them their first
    // values.
    Reset();
    Transformation = nullptr;
}

CSession::~CSession() = default;

CSession& CSession::operator=(const CSession& other)
{
    CopyFrom(other);
    return *this;
}

// Leaves Transformation, Blocks and the offsetter alone. Read relies on this: it resets first and
// then still applies the transformation to the lines it loads.
void CSession::Reset()
{
    Version = CurrentVersion;
    Options = 0;
    SequenceNr = 1;
    UniqueCounter = 1;
    AutoSurvey.SetDefaults();
    FixDef.Reset();
    ReplayDef.SetDefaults();
    ClosureDef.SetDefaults();
    Lines.clear();
    Selection.clear();
    LineFiles.Clear();
    MruFiles.clear();
    MaxWingLineOffset = 100;
    // Main lines, wing lines and terrains get ten slots at once, because the readers assign by
    // index and don't append.
    MainLines.assign(MainLineCount, sAddMainLine{});
    WingLines.assign(MainLineCount, CSurveyLine());
    for (CSurveyLine& wing : WingLines)
        wing.Clear();
    Terrains.assign(MainLineCount, CTerrainDef());
    UserFormat = "#V";
    PredefinedStorageName = 3;
}

void CSession::CopyFrom(const CSession& other)
{
    // Without this test, copying a session onto itself would let Reset erase the source.
    if (&other == this)
        return;
    Reset();
    Version = other.Version;
    Options = other.Options;
    SequenceNr = other.SequenceNr;
    UniqueCounter = other.UniqueCounter;
    UserFormat = other.UserFormat;
    AutoSurvey.CopyFrom(other.AutoSurvey);
    FixDef = other.FixDef;
    ReplayDef.CopyFrom(other.ReplayDef);
    ClosureDef.CopyFrom(other.ClosureDef);
    for (const auto& line : other.Lines)
    {
        // Lines holds unique pointers, so each line is cloned and the two sessions never share
        // one.
        auto copy = std::make_unique<CSurveyLine>(*line);
        // Uses the source's transformation, since this session takes it over only at the end.
        if (other.Transformation)
            other.Transformation->UpdateLine(copy.get(), false);
        Lines.push_back(std::move(copy));
    }
    Selection = other.Selection;
    LineFiles = other.LineFiles;
    MruFiles = other.MruFiles;
    MainLines = other.MainLines;
    WingLines = other.WingLines;
    Terrains = other.Terrains;
    MaxWingLineOffset = other.MaxWingLineOffset;
    PredefinedStorageName = other.PredefinedStorageName;
    // Only the pointer is copied: both sessions then use the same borrowed object, which must
    // outlive them.
    Transformation = other.Transformation;
}

// ------------------------------------------------------------ session file

bool CSession::Serialize(CArchive& archive)
{
    // Only these two exception types become a false result; others pass to the caller. A terrain
    // count above ten, for example, arrives as std::invalid_argument from CheckTerrainIndex.
    try
    {
        if (archive.IsStoring())
            Write(archive);
        else
            Read(archive);
        return true;
    }
    catch (const CArchiveException& e)
    {
        Klog::Write(Klog::Error, "Session file %s: archive error %d (%s)", archive.GetFileName().c_str(), e.m_cause,
                    e.m_strFileName.c_str());
    }
    catch (const std::invalid_argument& e)
    {
        Klog::Write(Klog::Error, "Session file %s: %s", archive.GetFileName().c_str(), e.what());
    }
    return false;
}

void CSession::Write(CArchive& archive)
{
    // A session read from version 5 or 6 is therefore stored as version 7, and the member changes
    // with it.
    Version = CurrentVersion;
    // Blocks goes ahead of the optional sections because Read needs it to know what follows. With
    // Blocks = 6 (2 + 4), only the automatic-survey and the fix and closure sections are written;
    // the default 0xFFFF includes all four.
    archive << Version << Blocks;
    if (Blocks & BlockAutoSurvey)
    {
        archive << Options << SequenceNr;
        archive.WriteString(UserFormat);
        AutoSurvey.Serialize(archive);
    }
    if (Blocks & BlockFixAndClosure)
    {
        FixDef.Serialize(archive);
        ClosureDef.Serialize(archive);
    }
    if (Blocks & BlockLines)
    {
        Kve::MFCArchiveWrapper wrapper(archive);
        archive << static_cast<std::int32_t>(Lines.size());
        for (const auto& line : Lines)
            line->serialize_to(wrapper, 0);
        archive << static_cast<std::int32_t>(Selection.size());
        // The struct's memory is the file format here, so changing a field, its order or the
        // padding of PRIORITY changes the format. The same holds for sAddMainLine below.
        for (const PRIORITY& entry : Selection)
            archive.Write(&entry, sizeof entry);
        archive << static_cast<std::int32_t>(LineFiles.Size());
        for (const LineFileMap::Entry& file : LineFiles.Ordered())
        {
            archive.WriteString(file.FileName);
            archive << file.Time;
        }
        // Unlike the int32 counts around it, this one has a variable length and must be read back
        // with ReadCount.
        archive.WriteCount(static_cast<std::uint32_t>(MruFiles.size()));
        for (const std::string& file : MruFiles)
            archive.WriteString(file);
        archive << static_cast<std::int32_t>(MainLines.size());
        for (const sAddMainLine& mainLine : MainLines)
            archive.Write(&mainLine, sizeof mainLine);
        archive << MaxWingLineOffset;
        archive << static_cast<std::int32_t>(WingLines.size());
        for (const CSurveyLine& wing : WingLines)
            wing.serialize_to(wrapper, 0);
        archive << static_cast<std::int32_t>(Terrains.size());
        for (CTerrainDef& terrain : Terrains)
            terrain.Serialize(archive);
    }
    if (Blocks & BlockReplay)
        ReplayDef.Serialize(archive);
    // These values stand outside Blocks and are written every time; Read skips over the three
    // zeros.
    archive << PredefinedStorageName << UniqueCounter << std::int32_t{0} << std::int32_t{0} << std::int32_t{0};
}

void CSession::Read(CArchive& archive)
{
    // Sections or fields the file doesn't hold keep these defaults.
    Reset();
    archive >> Version;
    if (Version < 5 || Version > CurrentVersion)
    {
        // Reset puts the current version back into Version, so the refused number is saved first
        // for the message.
        const std::int32_t refused = Version;
        Reset();
        throw CArchiveException(CArchiveException::badSchema, "unsupported session version " + std::to_string(refused));
    }
    archive >> Blocks;
    if (Blocks & BlockAutoSurvey)
    {
        archive >> Options >> SequenceNr;
        archive.ReadString(UserFormat);
        AutoSurvey.Serialize(archive);
    }
    if (Blocks & BlockFixAndClosure)
    {
        FixDef.Serialize(archive);
        ClosureDef.Serialize(archive);
    }
    if (Blocks & BlockLines)
    {
        // The lines are loaded first, so they are in place when ReadMainAndWingLines ends with
        // UpdateMainLines.
        ReadLines(archive);
        ReadMainAndWingLines(archive);
        std::int32_t count = 0;
        archive >> count;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // An eleventh terrain ends the read with an exception, unlike surplus main and wing
            // lines, which are read and dropped.
            CheckTerrainIndex(i);
            Terrains[static_cast<std::size_t>(i)].Serialize(archive);
        }
    }
    if (Blocks & BlockReplay)
        ReplayDef.Serialize(archive);
    // A version 5 file ends before this, leaving PredefinedStorageName at 3 and UniqueCounter at
    // 1.
    if (Version >= 6)
        archive >> PredefinedStorageName;
    if (Version >= 7)
    {
        std::int32_t reserved[3];
        archive >> UniqueCounter >> reserved[0] >> reserved[1] >> reserved[2];
    }
}

void CSession::ReadLines(CArchive& archive)
{
    Kve::MFCArchiveWrapper wrapper(archive);
    std::int32_t count = 0;
    archive >> count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto line = std::make_unique<CSurveyLine>();
        line->serialize_from(wrapper);
        // Without a transformation this returns false and the line is kept as read.
        UpdateLine(line.get());
        Lines.push_back(std::move(line));
    }
    archive >> count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        PRIORITY entry;
        archive.ReadExactly(&entry, sizeof entry);
        Selection.push_back(entry);
    }
    archive >> count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string name;
        std::int64_t time = 0;
        archive.ReadString(name);
        archive >> time;
        LineFiles.Set(name, time);
    }
    // Collected aside and moved in at the end, so a failure halfway leaves MruFiles empty and not
    // partly filled.
    std::vector<std::string> mru;
    const std::uint32_t mruCount = archive.ReadCount();
    for (std::uint32_t i = 0; i < mruCount; ++i)
    {
        std::string name;
        archive.ReadString(name);
        mru.push_back(std::move(name));
    }
    MruFiles = std::move(mru);
}

void CSession::ReadMainAndWingLines(CArchive& archive)
{
    std::int32_t count = 0;
    archive >> count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        sAddMainLine mainLine;
        archive.ReadExactly(&mainLine, sizeof mainLine);
        // Records past the tenth still have to be read, or the next field would be taken from the
        // wrong place in the archive.
        if (i < static_cast<std::int32_t>(MainLineCount))
            MainLines[static_cast<std::size_t>(i)] = mainLine;
    }
    archive >> MaxWingLineOffset;
    Kve::MFCArchiveWrapper wrapper(archive);
    archive >> count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        CSurveyLine wing;
        wing.serialize_from(wrapper);
        if (i < static_cast<std::int32_t>(MainLineCount))
            WingLines[static_cast<std::size_t>(i)] = wing;
    }
    UpdateMainLines();
}

// ---------------------------------------------------------------- lines

CSurveyLine* CSession::GetLine(int n) const
{
    return n >= 0 && n < GetLineCount() ? Lines[static_cast<std::size_t>(n)].get() : nullptr;
}

CTerrainDef& CSession::GetTerrain(int n)
{
    CheckTerrainIndex(n);
    return Terrains[static_cast<std::size_t>(n)];
}

void CSession::SetTerrain(int n, const CTerrainDef& terrain)
{
    CheckTerrainIndex(n);
    Terrains[static_cast<std::size_t>(n)] = terrain;
}

void CSession::SetTransformation(CSurveyLineTransformation* transformation)
{
    // A null pointer, or one whose helper is absent or not valid, is ignored and the earlier
    // transformation stays.
    if (transformation && transformation->GetHelper() && transformation->GetHelper()->IsValid())
        Transformation = transformation;
}

// False only means there is no transformation; true is also returned when the distance kind is
// unchanged and no line was touched.
bool CSession::UpdateAllLines()
{
    if (!Transformation)
        return false;
    if (!Transformation->DistanceKindChanged(false))
        return true;
    for (const auto& line : Lines)
        Transformation->UpdateLine(line.get(), false);
    return true;
}

bool CSession::UpdateLine(CSurveyLine* line)
{
    if (!Transformation)
        return false;
    Transformation->UpdateLine(line, false);
    return true;
}

// Returns the line a selection entry means, or null if the entry no longer fits. If an entry holds
// index 4 and record 12, but Lines[4] now has record 15 or has lost its selected bit, the result
// is null and not the wrong line.
CSurveyLine* CSession::QualifyingLine(std::size_t position) const
{
    if (position >= Selection.size())
        return nullptr;
    const PRIORITY& entry = Selection[position];
    CSurveyLine* line = GetLine(entry.LineIndex);
    if (!line || !(line->Flags() & LineSelected) || line->LineNumber() != entry.RecordNumber)
        return nullptr;
    return line;
}

CSurveyLine* CSession::GetCurrentLine() const
{
    return QualifyingLine(0);
}

CSurveyLine* CSession::GetNextLine() const
{
    // With a single entry the next line is the current one again. An empty selection asks for
    // position 1 and gets null.
    return QualifyingLine(Selection.size() == 1 ? 0 : 1);
}

CSurveyLine* CSession::GetLastLine() const
{
    return Selection.empty() ? nullptr : QualifyingLine(Selection.size() - 1);
}

std::int32_t CSession::GetCurrentLineKind() const
{
    const CSurveyLine* line = GetCurrentLine();
    return line ? line->GetKind() : -1;
}

std::string CSession::GetCurrentLineName() const
{
    const CSurveyLine* line = GetCurrentLine();
    return line ? line->LineName() : kNoName;
}

double CSession::GetCurrentStartBearing() const
{
    const CSurveyLine* line = GetCurrentLine();
    // Also keeps front() from being called on a line without sections; -1.0 stands for no bearing.
    if (!line || line->GetSectionCount() == 0)
        return -1.0;
    return line->Sections().front().StartTangent();
}

CSurveyLine* CSession::GetRunLine()
{
    if (MainLines.size() < 2 || WingLines.size() < 2)
        throw std::invalid_argument("run line: fewer than two main or wing lines");
    CSurveyLine* line = &WingLines[1];
    if (line->GetSectionCount() == 0 || line->GetKind() == CSurveyLine::KindPoint)
        line = GetCurrentLine();
    if (line)
        line->SetFlags(line->Flags() | LineFullSearch);
    return line;
}

CSurveyLine* CSession::FindSurveyLine(const std::string& fileName, std::int32_t record) const
{
    // Record number 0 never matches. File names are compared without regard to case, and the first
    // match in Lines wins.
    if (fileName.empty() || record == 0)
        return nullptr;
    for (const auto& line : Lines)
        if (line->LineNumber() == record && boost::iequals(line->FileName(), fileName))
            return line.get();
    return nullptr;
}

CSurveyLine* CSession::FindLineByName(const std::string& fileName, const std::string& lineName) const
{
    if (fileName.empty() || lineName.empty())
        return nullptr;
    for (const auto& line : Lines)
        if (boost::iequals(line->FileName(), fileName) && boost::iequals(line->LineName(), lineName))
            return line.get();
    return nullptr;
}

sAddMainLine& CSession::GetMainLine(int n)
{
    if (MainLines.size() < MainLineCount)
        throw std::invalid_argument("main lines: fewer than ten records");
    // Any n outside 0 to 9 yields the last record, so -1 and 12 both give slot 9. The reference is
    // writable, whereas SetMainLine ignores an n out of range.
    return MainLines[n >= 0 && n < static_cast<int>(MainLineCount) ? static_cast<std::size_t>(n) : MainLineCount - 1];
}

void CSession::SetMainLine(int n, const sAddMainLine& mainLine)
{
    if (n >= 0 && n < static_cast<int>(MainLines.size()))
        MainLines[static_cast<std::size_t>(n)] = mainLine;
}

CSurveyLine* CSession::GetWingLine(int n)
{
    if (n < 0 || n >= static_cast<int>(WingLines.size()))
        return nullptr;
    CSurveyLine& wing = WingLines[static_cast<std::size_t>(n)];
    // An empty slot counts as no wing line, so callers get null and not a line without sections.
    return wing.GetSectionCount() > 0 ? &wing : nullptr;
}

int CSession::CountResolvedMainLines() const
{
    int count = 0;
    // Starts at 1, so slot 0 isn't counted and ten records give at most 9.
    for (std::size_t i = 1; i < MainLines.size(); ++i)
        if (MainLines[i].RecordNumber != 0 &&
            FindSurveyLine(Kve::FieldText(MainLines[i].FileName), MainLines[i].RecordNumber))
            ++count;
    return count;
}

void CSession::SetLineOffsetter(LineOffsetter offsetter)
{
    m_offsetter = std::move(offsetter);
}

bool CSession::Lock(std::uint32_t)
{
    // The mutex is recursive: a thread may lock again while holding it, but needs one Unlock for
    // each Lock.
    m_lock.lock();
    return true;
}

bool CSession::Unlock()
{
    m_lock.unlock();
    return true;
}
