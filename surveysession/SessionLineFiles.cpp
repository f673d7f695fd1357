// Loading line files into a session and keeping its copy in step with
// them: lines that vanished from a file are removed, changed ones refreshed
// in place (keeping selection and reversal), the file's modification time
// remembered; removed files go to the head of the recently-removed list.

#include "surveysession/CSession.h"

#include "core/AnsiPath.h"
#include "session/CSurveyLineTransformation.h"
#include "surveysession/LineFileReaders.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

#include <sys/stat.h>

namespace
{
// The file's last-write time in seconds since 1970; false when its status
// cannot be read.
bool FileTime(const std::string& path, std::int64_t& time)
{
    struct stat status{};
    if (::stat(Kve::AnsiToFsPath(path).c_str(), &status) != 0)
        return false;
    time = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

bool IsBfzPath(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "runs.bfz/line" has no extension and is
    // not a CAD file.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return path.compare(dot, 4, ".bfz") == 0;
}
} // namespace

// The new data is assigned into the existing object, so its address and its place in Lines stay
// the same, and selection entries and pointers to it remain valid. A match needs the same record
// number and exactly the same file name; false tells the caller to add the line.
bool CSession::RefreshLine(const CSurveyLine& line)
{
    for (const auto& existing : Lines)
    {
        if (existing->LineNumber() != line.LineNumber() || existing->FileName() != line.FileName())
            continue;
        // Read before the assignment below overwrites them.
        const std::uint32_t flags = existing->Flags();
        *existing = line;
        // The selected bit comes from the old line, all other bits from the new one.
        existing->SetFlags((existing->Flags() & ~LineSelected) | (flags & LineSelected));
        UpdateLine(existing.get());
        // The file delivers the line in its own direction, so an earlier reversal has to be
        // applied again, unless the new data already carries the flag.
        if ((flags & LineReversed) && !(existing->Flags() & LineReversed))
            existing->Reverse(false);
        return true;
    }
    return false;
}

void CSession::AddLoadedLine(const CSurveyLine& line, bool select)
{
    auto copy = std::make_unique<CSurveyLine>(line);
    copy->SetFlags(select ? copy->Flags() | LineSelected : copy->Flags() & ~LineSelected);
    UpdateLine(copy.get());
    Lines.push_back(std::move(copy));
    if (!select)
        return;
    PRIORITY entry;
    // The index is that of the line just appended, so the push must come first. If no entry can be
    // made the flag is taken off again, keeping the flag and the Selection list in agreement.
    if (SetEntryFromLine(entry, GetLineCount() - 1))
        Selection.push_back(entry);
    else
        Lines.back()->SetFlags(Lines.back()->Flags() & ~LineSelected);
}

CSurveyLine* CSession::AppendLine(const CSurveyLine& line, bool select)
{
    AddLoadedLine(line, select);
    return Lines.back().get();
}

// A negative position adds a new line unselected. Otherwise its entry goes in at that place,
// limited to the end: position 10 with three entries inserts at 3. For a line already loaded only
// position 0 has an effect, making it current.
CSurveyLine* CSession::AddLine(const CSurveyLine& line, int position)
{
    CSurveyLine* result = nullptr;
    if (!RefreshLine(line))
    {
        auto copy = std::make_unique<CSurveyLine>(line);
        copy->SetFlags(copy->Flags() & ~LineSelected);
        UpdateLine(copy.get());
        Lines.push_back(std::move(copy));
        result = Lines.back().get();
        PRIORITY entry;
        if (position >= 0 && SetEntryFromLine(entry, GetLineCount() - 1))
        {
            result->SetFlags(result->Flags() | LineSelected);
            const auto at = std::min<std::size_t>(static_cast<std::size_t>(position), Selection.size());
            Selection.insert(Selection.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    }
    else
    {
        result = FindSurveyLine(line.FileName(), line.LineNumber());
        if (position == 0)
            MakeCurrent(line.FileName(), line.LineNumber(), true);
    }
    UpdateLineFileTime(line.FileName());
    CleanSelection();
    return result;
}

// Keeps Selection in step with the shrinking vector. Removing index 2 while entries hold 1, 2 and
// 4 drops the second entry and turns 4 into 3. The entry must go before the shift, or it would
// point at the line that moves into the gap.
void CSession::RemoveLineAt(std::size_t index)
{
    const auto removed = static_cast<std::int32_t>(index);
    if (Lines[index]->Flags() & LineSelected)
    {
        const auto entry = std::find_if(Selection.begin(), Selection.end(),
                                        [&](const PRIORITY& e) { return e.LineIndex == removed; });
        if (entry != Selection.end())
            Selection.erase(entry);
    }
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(index));
    for (PRIORITY& entry : Selection)
        if (entry.LineIndex > removed)
            --entry.LineIndex;
}

// The records are taken by value because the search uses them up. Walking from the back keeps the
// indexes still to be visited valid when a line is removed.
void CSession::RemoveFileLinesNotIn(const std::string& path, std::vector<std::int32_t> records)
{
    for (std::size_t i = Lines.size(); i-- > 0;)
    {
        if (!boost::iequals(Lines[i]->FileName(), path))
            continue;
        const auto kept = std::find(records.begin(), records.end(), Lines[i]->LineNumber());
        if (kept != records.end())
            records.erase(kept); // one occurrence per line found in the file
        else
            RemoveLineAt(i);
    }
}

// Storing the time makes IsLineFileChanged report false until the file is written again; a file
// that is loaded again also leaves the recently-removed list.
void CSession::RecordFileRead(const std::string& path)
{
    UpdateLineFileTime(path);
    RemoveMruFile(path);
    CleanSelection();
}

// Collects the record numbers of refreshed and added lines alike, since RemoveFileLinesNotIn needs
// all of them, but returns only the additions: five lines of which three were known give 2.
int CSession::MergeLoadedLines(const std::vector<CSurveyLine>& lines, bool select,
                               std::vector<std::int32_t>& records)
{
    int added = 0;
    for (const CSurveyLine& line : lines)
    {
        records.push_back(line.LineNumber());
        if (!RefreshLine(line))
        {
            AddLoadedLine(line, select);
            ++added;
        }
    }
    return added;
}

int CSession::LoadBfzFile(const std::string& path, bool select)
{
    LineFileContents contents;
    // Without a valid transformation the callback stays empty, and WGS 84 layers then keep their
    // degrees.
    if (Transformation && Transformation->GetHelper() && Transformation->GetHelper()->IsValid())
        contents.ToGrid = [this](double& x, double& y, double& z) {
            // The coordinates are overwritten only after a successful conversion.
            const auto grid = Transformation->GetHelper()->ToGrid({x, y, z});
            if (!grid)
                return false;
            x = grid->X, y = grid->Y, z = grid->Height;
            return true;
        };
    if (!ReadBfzLineFile(path, contents))
        return 0;
    std::vector<std::int32_t> records;
    const int added = MergeLoadedLines(contents.Lines, select, records);
    // A damaged file says nothing about the lines it did not reach: they
    // stay, and the file is not taken as read.
    if (contents.Lines.empty() || !contents.Complete)
        return added;
    RemoveFileLinesNotIn(path, records);
    RecordFileRead(path);
    return added;
}

int CSession::LoadEngineProject(const std::string& path, bool select)
{
    LineFileContents contents;
    if (!ReadEngineLineFile(path, contents))
        return 0;
    std::vector<std::int32_t> records;
    const int added = MergeLoadedLines(contents.Lines, select, records);
    // Unlike the CAD path there is no early return: a project that opens but yields no lines loses
    // all the lines loaded from it.
    RemoveFileLinesNotIn(path, records);
    RecordFileRead(path);
    return added;
}

// The result counts new lines, so 0 can mean an unreachable file as well as one whose lines were
// all just refreshed. The further argument has an effect for CAD files only.
int CSession::AddLineFile(const std::string& path, int select, int further)
{
    std::int64_t time = 0;
    if (path.empty() || !FileTime(path, time))
        return 0;
    if (IsBfzPath(path))
        return LoadBfzFile(path, select == 1 || further == 1);
    return LoadEngineProject(path, select == 1);
}

void CSession::RemoveLineFile(const std::string& path)
{
    // Erases directly, without the index shift of RemoveLineAt; CleanSelection runs once both
    // lists have lost the file.
    for (std::size_t i = Lines.size(); i-- > 0;)
        if (boost::iequals(Lines[i]->FileName(), path))
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase_if(Selection, [&](const PRIORITY& e) { return boost::iequals(Kve::FieldText(e.FileName), path); });
    CleanSelection();
    LineFiles.Remove(path);
    MruFiles.insert(MruFiles.begin(), path);
    // One insertion exceeds the limit by at most one, so a single pop is enough.
    if (MruFiles.size() > MaxMruFiles)
        MruFiles.pop_back();
}

bool CSession::ReloadChangedFiles(int select, bool force)
{
    bool reloaded = false;
    // Ordered returns a copy, which lets AddLineFile change LineFiles while the loop runs. A true
    // result means a reload was attempted, not that lines differ.
    for (const LineFileMap::Entry& file : LineFiles.Ordered())
    {
        if (!force && !IsLineFileChanged(file.FileName))
            continue;
        AddLineFile(file.FileName, select, 0);
        reloaded = true;
    }
    return reloaded;
}

bool CSession::IsLineFileLoaded(const std::string& path) const
{
    for (const LineFileMap::Entry& file : LineFiles.Ordered())
        if (boost::iequals(file.FileName, path))
            return true;
    return false;
}

bool CSession::IsLineFileChanged(const std::string& path) const
{
    const std::int64_t* recorded = LineFiles.Find(path);
    std::int64_t time = 0;
    // Compares for inequality, so a file replaced by an older copy counts as changed too. A file
    // without a recorded time, or one that has vanished, counts as unchanged.
    return recorded && FileTime(path, time) && time != *recorded;
}

bool CSession::UpdateLineFileTime(const std::string& path)
{
    std::int64_t time = 0;
    // When the status cannot be read, the time recorded earlier stays.
    if (!FileTime(path, time))
        return false;
    LineFiles.Set(path, time);
    return true;
}

// Drops just the recorded time; the file's lines and selection entries stay, and
// ReloadChangedFiles no longer visits it.
void CSession::ForgetLineFile(const std::string& path)
{
    LineFiles.Remove(path);
}

void CSession::RemoveMruFile(const std::string& path)
{
    const auto found = std::find_if(MruFiles.begin(), MruFiles.end(),
                                    [&](const std::string& f) { return boost::iequals(f, path); });
    if (found != MruFiles.end())
        MruFiles.erase(found);
}

int CSession::GetLineFiles(std::vector<std::string>* files) const
{
    // A null pointer asks for the count alone.
    if (files)
    {
        files->clear();
        for (const LineFileMap::Entry& file : LineFiles.Ordered())
            files->push_back(file.FileName);
    }
    return static_cast<int>(LineFiles.Size());
}

int CSession::GetMruFiles(std::vector<std::string>* files) const
{
    if (files)
        *files = MruFiles;
    return static_cast<int>(MruFiles.size());
}
