// The selected lines of a session as a text file for other tools: a
// version line, a commented column legend, the line files' names and one
// record per point, single line or route section. Lines end in CR LF; the
// file is written aside and renamed over the old one.

#include "surveysession/CSession.h"

#include "core/Klog.h"
#include "core/ReplaceFile.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cstdio>

namespace
{

// Line ends are plain LF here, as in the rest of the text; WithCrLf converts them all at the end.
constexpr const char* kLegend =
    "; Column1:\tLineType ('P'=Point, 'L'=Single Line, 'R'=Route)\n"
    "; Column2:\tRecord Number (zero for route sections)\n"
    "; Column3..6:\tStart/End Coordinate (E1, N1, E2, N2) (n/a for points)\n"
    "; Column7..8:\tStart/End MP for Lines, Start/End KP for Routes, (n/a for points)\n"
    "; Column9:\tLinename (n/a for route sections)\n"
    "; Column10:\t'r'=Reversed\n"
    "; Records are preceeded with their linedatabase filename\n\n";

// Formats in two passes, the first only measuring, so no length limit applies to names. The
// arguments go to a C variadic function: they must fit the format, and strings have to be passed
// as c_str().
template <class... Args>
void Append(std::string& text, const char* format, const Args&... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0)
        return;
    const std::size_t at = text.size();
    // One byte more than the text, because snprintf also writes a terminating zero; without it the
    // last character would be lost. The resize below removes it again.
    text.resize(at + static_cast<std::size_t>(size) + 1);
    std::snprintf(text.data() + at, static_cast<std::size_t>(size) + 1, format, args...);
    text.resize(at + static_cast<std::size_t>(size));
}

// Expects bare LF: a CR LF already in the text would become CR CR LF. The reserve is only an
// estimate, and the string grows if there are more line ends.
std::string WithCrLf(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        if (c == '\n')
            bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

void AppendRecords(std::string& text, const CSurveyLine& line)
{
    const auto& sections = line.Sections();
    // The switch below reads the first section, so a line without sections gets no record.
    if (sections.empty())
        return;
    const char* reversed = (line.Flags() & CSession::LineReversed) ? "r" : "";
    const CSection& first = sections.front();
    switch (line.GetKind())
    {
    case CSurveyLine::KindPoint:
        // The five empty fields keep a point's record at the same ten columns as the other kinds.
        Append(text, "P, %3d, %.2lf, %.2lf, , , , , , %s\n", line.LineNumber(), first.StartX(), first.StartY(),
               line.LineName().c_str());
        break;
    case CSurveyLine::KindSingle:
        Append(text, "L, %3d, %.2lf, %.2lf, %.2lf, %.2lf, %.2lf, %.2lf, %s, %s\n", line.LineNumber(), first.StartX(),
               first.StartY(), first.EndX(), first.EndY(), first.KpStart(), first.KpEnd(), reversed,
               line.LineName().c_str());
        break;
    case CSurveyLine::KindRoute:
        for (std::size_t j = 0; j < sections.size(); ++j)
        {
            const CSection& s = sections[j];
            // Only the first section carries the record number and name; later ones have 0 and an
            // empty name, which marks them as continuing the route. The factor turns a stored 1500
            // into KP 1.500.
            Append(text, "R, %3d, %.2lf, %.2lf, %.2lf, %.2lf, %.3lf, %.3lf, %s, %s\n", j == 0 ? line.LineNumber() : 0,
                   s.StartX(), s.StartY(), s.EndX(), s.EndY(), s.KpStart() * 0.001, s.KpEnd() * 0.001, reversed,
                   j == 0 ? line.LineName().c_str() : "");
        }
        break;
    default: break;
    }
}

} // namespace

// With nothing selected it returns false before writing, so an existing file stays as it is.
bool CSession::ExportSelectionText(const std::string& path) const
{
    const CSurveyLine* current = GetCurrentLine();
    if (Selection.empty() || !current)
        return false;
    std::string text;
    Append(text, "Version=%d\n\n", Version);
    text += kLegend;
    std::string lastFile = current->FileName();
    Append(text, "PRO=%s\n", lastFile.c_str());
    for (const PRIORITY& entry : Selection)
    {
        const CSurveyLine* line = GetLine(entry.LineIndex);
        if (!line)
            continue;
        // Starts a new block when the file name changes, ignoring case. The running order is kept,
        // so lines from files A, B, A give three PRO lines.
        if (!boost::iequals(line->FileName(), lastFile))
        {
            lastFile = line->FileName();
            Append(text, "\nPRO=%s\n", lastFile.c_str());
        }
        AppendRecords(text, *line);
    }
    text += "EOF\n";
    std::string error;
    if (!Kve::ReplaceFileContents(path, WithCrLf(text), error))
    {
        Klog::Write(Klog::Warning, "Line export %s not written: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
