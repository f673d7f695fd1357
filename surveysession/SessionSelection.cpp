// The selection of a session (its order is the running order; entry 0 is
// the current line), the main and wing lines, and the operations that serve
// the automatic survey.

#include "surveysession/CSession.h"

#include "core/Klog.h"
#include "geometry/AngleFolding.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace
{
// Means that no heading is known. AutoReverseCurrentLine compares it by ==, so a caller has to
// pass exactly this value.
constexpr double kNoHeading = -999.9;
// The result of NumberInName for a name without a digit. It exceeds ordinary line numbers, so an
// ascending sort by key 3 puts such names last.
constexpr double kNoNumber = 3.4028235e38;

// File name and record together identify a line. Unlike LineIndex they stay valid when positions
// in Lines shift, which lets CleanSelection renew the indices from them.
bool EntryNames(const PRIORITY& entry, const std::string& fileName, std::int32_t record, bool ignoreCase)
{
    if (entry.RecordNumber != record)
        return false;
    const std::string name = Kve::FieldText(entry.FileName);
    return ignoreCase ? boost::iequals(name, fileName) : name == fileName;
}

// Changes one flag bit and keeps the others. Selection is not touched, so the caller must add or
// remove the entry as well: SelectAll and MakeCurrent go by the flag when they decide whether a
// line still needs an entry.
void SetSelected(CSurveyLine& line, bool on)
{
    line.SetFlags(on ? line.Flags() | CSession::LineSelected : line.Flags() & ~CSession::LineSelected);
}

double Fold360(double angle)
{
    // std::fmod keeps the sign of its first argument: 370 gives 10, but -30 stays -30 and needs
    // the added turn to become 330.
    double folded = std::fmod(angle, 360.0);
    return folded < 0 ? folded + 360.0 : folded;
}
} // namespace

// Reads the first number in a name: "L-12.5b" gives -12.5, "A1-2" gives 1. SortSelection uses it
// so that "L2" comes before "L10", which a comparison of the texts would reverse.
double NumberInName(const std::string& name)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (isDigit(name[i]))
        {
            // A minus sign counts only directly before the first digit.
            start = (i > 0 && name[i - 1] == '-') ? i - 1 : i;
            break;
        }
    }
    if (start == std::string::npos)
        return kNoNumber;
    // std::strtod expects the decimal point of the current C locale, so the scan has to accept the
    // same character.
    const char point = *std::localeconv()->decimal_point;
    std::size_t end = name[start] == '-' ? start + 1 : start;
    while (end < name.size() && (isDigit(name[end]) || name[end] == point))
        ++end;
    // The scan may take in several points; strtod stops at the second, so "1.2.3" gives 1.2.
    return std::strtod(name.substr(start, end - start).c_str(), nullptr);
}

// ------------------------------------------------------------ selection

bool CSession::SetEntryFromLine(PRIORITY& entry, int index) const
{
    // Clears the entry first, so that a bad index leaves it all zero and not undefined.
    std::memset(&entry, 0, sizeof entry);
    const CSurveyLine* line = GetLine(index);
    if (!line)
        return false;
    entry.LineIndex = index;
    entry.RecordNumber = line->LineNumber();
    if (!Kve::SetFieldText(entry.FileName, line->FileName()))
    {
        // A selection entry holds 255 bytes of file name; a longer one
        // could never be matched to its line again.
        Klog::Write(Klog::Warning, "Line \"%s\" not selected: its file name is longer than 255 bytes",
                    line->LineName().c_str());
        return false;
    }
    return true;
}

// Ignores the result of SetEntryFromLine: a bad index gives a zeroed entry. A caller that must
// know about failure has to use SetEntryFromLine itself, as SelectLine does.
PRIORITY CSession::MakeEntry(int index) const
{
    PRIORITY entry;
    SetEntryFromLine(entry, index);
    return entry;
}

// Brings Selection, the LineSelected flags and the LineIndex values back into agreement.
// Duplicates go first, then each line looks for its entry, and last the entries without a line are
// dropped. Running order is kept among the entries that remain.
void CSession::CleanSelection()
{
    for (std::size_t i = 0; i < Selection.size(); ++i)
    {
        const std::string name = Kve::FieldText(Selection[i].FileName);
        // Runs from the back down to i + 1, so erasing doesn't shift entries still to be checked.
        // The earliest of several equal entries stays and keeps its place in the running order.
        for (std::size_t j = Selection.size(); j-- > i + 1;)
            if (EntryNames(Selection[j], name, Selection[i].RecordNumber, true))
                Selection.erase(Selection.begin() + static_cast<std::ptrdiff_t>(j));
    }
    for (std::size_t l = 0; l < Lines.size(); ++l)
    {
        CSurveyLine& line = *Lines[l];
        bool found = false;
        // This comparison is exact, whereas the one for duplicates above ignores case.
        for (PRIORITY& entry : Selection)
            if (EntryNames(entry, line.FileName(), line.LineNumber(), false))
            {
                entry.LineIndex = static_cast<std::int32_t>(l);
                found = true;
                break;
            }
        SetSelected(line, found);
    }
    // Goes backwards for the same reason: erasing entry i moves only entries that have been dealt
    // with.
    for (std::size_t i = Selection.size(); i-- > 0;)
    {
        const std::string name = Kve::FieldText(Selection[i].FileName);
        bool found = false;
        for (std::size_t l = 0; l < Lines.size() && !found; ++l)
            if (Lines[l]->LineNumber() == Selection[i].RecordNumber && Lines[l]->FileName() == name)
            {
                Selection[i].LineIndex = static_cast<std::int32_t>(l);
                found = true;
            }
        if (!found)
            Selection.erase(Selection.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Doesn't check whether the line is already selected; callers test the flag first, or the line
// would get a second entry. With front set the line becomes the current one.
void CSession::SelectLine(int index, bool front)
{
    CSurveyLine* line = GetLine(index);
    PRIORITY entry;
    // The entry is made before the flag is set, so a line whose file name doesn't fit stays
    // unselected in both places.
    if (!line || !SetEntryFromLine(entry, index))
        return;
    SetSelected(*line, true);
    if (front)
        Selection.insert(Selection.begin(), entry);
    else
        Selection.push_back(entry);
}

void CSession::DeselectLine(int index)
{
    if (CSurveyLine* line = GetLine(index))
        SetSelected(*line, false);
    // Finds the entry by LineIndex, so the indices must be up to date, as CleanSelection leaves
    // them.
    const auto found = std::find_if(Selection.begin(), Selection.end(),
                                    [&](const PRIORITY& e) { return e.LineIndex == index; });
    if (found != Selection.end())
        Selection.erase(found);
}

void CSession::SelectAll()
{
    for (int i = 0; i < GetLineCount(); ++i)
        if (!(Lines[static_cast<std::size_t>(i)]->Flags() & LineSelected))
            SelectLine(i, false);
}

void CSession::DeselectAll()
{
    for (const PRIORITY& entry : Selection)
        if (CSurveyLine* line = GetLine(entry.LineIndex))
            SetSelected(*line, false);
    Selection.clear();
}

// Returns true once a matching line is found. A line that is already selected keeps its place
// unless front is set, and then the running order is rotated to it.
bool CSession::SelectByRecord(std::int32_t record, const std::string& fileName, bool front)
{
    for (int i = 0; i < GetLineCount(); ++i)
    {
        const CSurveyLine& line = *Lines[static_cast<std::size_t>(i)];
        if (line.LineNumber() != record || !boost::iequals(line.FileName(), fileName))
            continue;
        if (line.Flags() & LineSelected)
        {
            if (front)
                MakeCurrent(fileName, record, true);
        }
        else
        {
            SelectLine(i, front);
        }
        return true;
    }
    return false;
}

// Brings a line to entry 0. With entries A B C D and C wanted, rotating gives C D A B and keeps
// the cyclic order, while swapping gives C B A D and moves only two entries.
bool CSession::MakeCurrent(const std::string& fileName, std::int32_t record, bool rotate)
{
    for (std::size_t position = 0; position < Selection.size(); ++position)
    {
        if (!EntryNames(Selection[position], fileName, record, true))
            continue;
        if (rotate)
        {
            if (Selection.size() > 1)
                std::rotate(Selection.begin(), Selection.begin() + static_cast<std::ptrdiff_t>(position),
                            Selection.end());
        }
        else
        {
            std::swap(Selection[position], Selection[0]);
        }
        return true;
    }
    // Reached only when no entry matches: an unselected line is then selected at the front and the
    // others move back by one.
    for (int i = 0; i < GetLineCount(); ++i)
    {
        const CSurveyLine& line = *Lines[static_cast<std::size_t>(i)];
        if (!(line.Flags() & LineSelected) && line.LineNumber() == record && boost::iequals(line.FileName(), fileName))
        {
            SelectLine(i, true);
            return true;
        }
    }
    return false;
}

void CSession::SwapSelection(int a, int b)
{
    if (a == b)
        return;
    const int n = GetSelectionCount();
    if (a < 0 || b < 0 || a >= n || b >= n)
        throw std::invalid_argument("selection position out of range");
    std::swap(Selection[static_cast<std::size_t>(a)], Selection[static_cast<std::size_t>(b)]);
}

// A positive shift moves entries towards the front, with those pushed off the front joining at the
// end.
void CSession::RotateSelection(int shift)
{
    const int n = GetSelectionCount();
    if (n < 2 || shift == 0)
        return;
    std::vector<PRIORITY> rotated(Selection.size());
    // The remainder of a negative number is negative in C++, hence the added n. With n = 4 and
    // shift = 1, entry 0 goes to (-1 + 4) % 4 = 3 and entry 1 to 0.
    for (int i = 0; i < n; ++i)
        rotated[static_cast<std::size_t>(((i - shift) % n + n) % n)] = Selection[static_cast<std::size_t>(i)];
    Selection = std::move(rotated);
}

// Steps to the next or previous line by rotating, so the finished line goes to the other end and
// the running order repeats. False means that there is no line to go on with or that the selection
// type forbids the step; a single line stays current and gives true.
bool CSession::AdvanceSelection(bool forward)
{
    if (Selection.empty())
        return false;
    if (Selection.size() == 1)
        return true;
    if (AutoSurvey.NextLineSelType == 2)
        return false;
    if (forward)
        std::rotate(Selection.begin(), Selection.begin() + 1, Selection.end());
    else
        std::rotate(Selection.rbegin(), Selection.rbegin() + 1, Selection.rend());
    return true;
}

// Repeatedly takes the best remaining entry. Entry 0 is whatever comes out first, so sorting can
// change the current line.
void CSession::SortSelection(int key, bool ascending)
{
    if (Selection.size() < 2)
        return;
    struct Item
    {
        PRIORITY entry;
        const CSurveyLine* line;
    };
    std::vector<Item> remaining;
    for (const PRIORITY& entry : Selection)
        remaining.push_back({entry, GetLine(entry.LineIndex)});
    // -1, 0 or 1 as a compares with b under the key.
    auto compare = [key](const CSurveyLine* a, const CSurveyLine* b) -> int {
        // An entry whose line can't be found ranks below those that have one, and two such entries
        // are equal.
        if (!a || !b)
            return a == b ? 0 : (a ? 1 : -1);
        auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (key)
        {
        case 0: return sign(a->LineName(), b->LineName());
        case 1: return sign(a->FileName(), b->FileName());
        case 2: return sign(a->GetKind(), b->GetKind());
        case 3: return sign(NumberInName(a->LineName()), NumberInName(b->LineName()));
        case 4: return sign(a->GetSectionStartTangent(1), b->GetSectionStartTangent(1));
        case 5: return sign(a->Flags() & LineStatus, b->Flags() & LineStatus);
        default: return 0;
        }
    };
    // Keys 0 to 4 take the largest first unless ascending; key 5 the other way round.
    const bool largestFirst = key == 5 ? ascending : !ascending;
    std::vector<PRIORITY> sorted;
    while (!remaining.empty())
    {
        std::size_t best = 0;
        for (std::size_t i = 1; i < remaining.size(); ++i)
        {
            const int c = compare(remaining[i].line, remaining[best].line);
            // The strict comparison leaves the earlier entry as best on a tie, so equal entries
            // keep their order.
            if (largestFirst ? c > 0 : c < 0)
                best = i;
        }
        sorted.push_back(remaining[best].entry);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    Selection = std::move(sorted);
}

// Returns true only if another line has become current. Points are passed over, and the former
// current line takes the winner's place.
bool CSession::SelectClosestLine(double x, double y)
{
    if (Selection.size() < 2)
        return false;
    double smallest = 999999999.0;
    int winner = -1;
    for (std::size_t i = 0; i < Selection.size(); ++i)
    {
        CSurveyLine* line = GetLine(Selection[i].LineIndex);
        if (!line || line->GetKind() == CSurveyLine::KindPoint)
            continue;
        const double offset = std::fabs(line->GetOffset(x, y));
        // On a tie the later entry wins: equal offsets at positions 0 and 2 make entry 2 current.
        if (offset <= smallest)
        {
            smallest = offset;
            winner = static_cast<int>(i);
        }
    }
    // -1 means that no entry qualified, 0 that the current line is already the closest.
    if (winner <= 0)
        return false;
    std::swap(Selection[0], Selection[static_cast<std::size_t>(winner)]);
    return true;
}

// A position out of range gives a zeroed entry. Its LineIndex of 0 is also that of the first line,
// so a caller should look at the empty file name instead.
PRIORITY CSession::GetSelectionEntry(int position) const
{
    PRIORITY entry;
    std::memset(&entry, 0, sizeof entry);
    if (position >= 0 && position < GetSelectionCount())
        entry = Selection[static_cast<std::size_t>(position)];
    return entry;
}

// ------------------------------------------------------ main and wing lines

void CSession::UpdateMainLines()
{
    sAddMainLine& current = MainLines[0];
    // Slot 0 is rebuilt from the current line on each call; nothing stored in it earlier survives.
    std::memset(&current, 0, sizeof current);
    if (const CSurveyLine* line = GetCurrentLine())
    {
        current.Kind = line->GetKind();
        Kve::SetFieldText(current.FileName, line->FileName());
        current.RecordNumber = line->LineNumber();
        const char* labels[] = {"Current Point", "Current Line", "Current Route"};
        if (current.Kind >= 0 && current.Kind <= 2)
            Kve::SetFieldText(current.Label, labels[current.Kind]);
    }
    // The option is worked out afresh: cleared here and set again by a slot below that has its
    // wing enabled.
    Options &= ~OptionWingLines;
    for (std::size_t i = 1; i < MainLines.size() && i < WingLines.size(); ++i)
    {
        sAddMainLine& mainLine = MainLines[i];
        const CSurveyLine* line = FindSurveyLine(Kve::FieldText(mainLine.FileName), mainLine.RecordNumber);
        if (line)
        {
            mainLine.Kind = line->GetKind();
        }
        else
        {
            mainLine.RecordNumber = 0;
            std::memset(mainLine.FileName, 0, sizeof mainLine.FileName);
        }
        WingLines[i].Clear();
        if (line)
        {
            // The unshifted copy is the fallback. It stays when the line is a point, the wing is
            // off, the offset is zero or beyond the limit, or the offsetter fails.
            WingLines[i] = *line;
            const double offset = mainLine.WingOffset;
            if (mainLine.Kind != 0 && mainLine.WingEnabled && offset != 0.0 &&
                std::fabs(offset) <= MaxWingLineOffset)
            {
                CSurveyLine wing;
                // An installed m_offsetter takes the place of the CAD engine's offset.
                const bool made = m_offsetter ? m_offsetter(*line, offset, wing) : OffsetLineInEngine(*line, offset, wing);
                if (made)
                    WingLines[i] = wing;
            }
        }
        if (mainLine.Kind != 0 && mainLine.WingEnabled > 0)
            Options |= OptionWingLines;
    }
}

// ---------------------------------------------------------- automatic survey

bool CSession::AutoReverseCurrentLine(double x, double y, double heading)
{
    const std::int32_t mode = AutoSurvey.LineBearingType;
    if (mode != 1 && mode != 2)
        return false;
    if (mode == 1 && heading == kNoHeading)
        return false;
    CSurveyLine* line = Selection.empty() ? nullptr : GetCurrentLine();
    if (!line || line->GetKind() == CSurveyLine::KindPoint || line->GetSectionCount() == 0)
        return false;
    const bool route = line->GetKind() == CSurveyLine::KindRoute;
    bool reverse = false;
    if (mode == 1)
    {
        // The limit lies above 90 degrees, so a heading across the line doesn't flip it back and
        // forth. Heading 200 on bearing 90 differs by 110 and reverses; against the new bearing
        // 270 it differs by 70 and the line stays.
        reverse = std::fabs(NormalizeAngle180(heading - line->GetCurrentBearing())) >= 100.0;
    }
    else
    {
        const CSection& first = line->Sections().front();
        const CSection& last = line->Sections().back();
        if (!route)
            line->FindSection(x, y);
        const double toStart = std::hypot(x - first.StartX(), y - first.StartY());
        const double toEnd = std::hypot(x - last.EndX(), y - last.EndY());
        // Equal distances keep the direction.
        reverse = toEnd < toStart;
    }
    if (reverse)
        line->Reverse(route);
    return reverse;
}

// Checks that the selected single lines run alternately in the direction of the first and against
// it. Returns 0 if all is well, 42297 for a wrong direction, 42299 for entries that are not single
// lines, and 42298 for both.
int CSession::CheckWaypointList() const
{
    bool otherKinds = false;
    bool inconsistent = false;
    int singles = 0;
    double firstBearing = 0.0, firstReverse = 0.0;
    for (const PRIORITY& entry : Selection)
    {
        const CSurveyLine* line = GetLine(entry.LineIndex);
        if (!line || line->GetKind() != CSurveyLine::KindSingle)
        {
            otherKinds = true;
            continue;
        }
        const double bearing = line->GetOverallBearing();
        // Only single lines are counted, so another kind between two of them doesn't disturb the
        // alternation.
        if (++singles == 1)
        {
            firstBearing = bearing;
            firstReverse = Fold360(bearing + 180.0);
            continue;
        }
        // Odd lines compare with the first bearing, even ones with its reverse. If the first is
        // 10, a second of 191 gives 191 - 190 = 1 and a third of 9 gives 359; both lie within the
        // 2 degrees allowed on either side.
        const double difference = Fold360(bearing - (singles % 2 ? firstBearing : firstReverse));
        if (difference > 2.0 && difference < 358.0)
            inconsistent = true;
    }
    if (inconsistent)
        return otherKinds ? 42298 : 42297;
    return otherKinds ? 42299 : 0;
}

int CSession::RefreshAreaPolygons()
{
    AutoSurvey.AreaPolygons.clear();
    // Empties the polygons first, so a rule whose route is gone doesn't keep its old area.
    for (CAreaRule& rule : AutoSurvey.AreaRules)
        rule.Polygon.RemoveAllPoints();
    for (const auto& line : Lines)
    {
        if (line->GetKind() != CSurveyLine::KindRoute || line->GetSectionCount() > 50)
            continue;
        CAreaPolygon area;
        area.FileName = line->FileName();
        area.LineName = line->LineName();
        area.Record = line->LineNumber();
        line->ToPolygon(area.Polygon, true);
        // The rules must be served before the area is moved into the list, which may leave its
        // contents unspecified. File, line name and record all have to match exactly.
        for (CAreaRule& rule : AutoSurvey.AreaRules)
            if (rule.WhereFile == area.FileName && rule.WhereLine == area.LineName && rule.WhereId == area.Record)
                rule.Polygon.Assign(area.Polygon);
        AutoSurvey.AreaPolygons.push_back(std::move(area));
    }
    // The count is that of the session's lines, not of the areas gathered.
    return GetLineCount();
}
