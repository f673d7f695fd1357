// Line models (methods 30 and 31): survey lines imported from line data
// files or engine projects, written as a model project (lines, outline,
// linked terrain) and loaded from it again.

#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/CVereze2000.h"
#include "core/Klog.h"
#include "core/MessageNotifier.h"
#include "pointdata/IProgress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

/// Reads the text lines of an open file; a line longer than the buffer
/// comes in pieces, as it always has.
class LineReader
{
public:
    // Does not own the file, which must stay open as long as the reader is used. The buffer is
    // kept to at least 80 characters whatever size is passed.
    LineReader(std::FILE* file, int size) : file_(file), buffer_(static_cast<std::size_t>(std::max(size, 80))) {}

    /// The next line without its end; false at the end of the file.
    bool Next(std::string& line, std::size_t& bytes)
    {
        if (!std::fgets(buffer_.data(), static_cast<int>(buffer_.size()), file_))
            return false;
        line = buffer_.data();
        // Counted before the line end is stripped, so that the sum over the file matches its size
        // on disk and the progress reaches its end.
        bytes = line.size();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return true;
    }

private:
    std::FILE* file_;
    std::vector<char> buffer_;
};

// Three decimals: 12.3456 gives "KP 12.346".
std::string KpLabel(double station)
{
    char label[81];
    std::snprintf(label, sizeof label, "KP %.3lf", station);
    return label;
}

} // namespace

// Closes the file but keeps the line model object; does nothing when there is none.
void CGeoidModel::CloseLine()
{
    if (m_line)
        m_line->Close();
}

// Returns the number of points read, or of cross sections for code 35, and adds to sets as lines
// or cross lines are begun. The line model must be open and its project started, as ReadLineSource
// does first.
int CGeoidModel::ReadLineRecords(int code, IProgress* progress, int& sets)
{
    CGeoidLine& source = *m_line;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_fileName, ec);
    // Progress runs in bytes when the size is known and above 100. Otherwise it counts lines
    // against a range of 100, and the position is capped at the range.
    const bool bySize = !ec && size > 100;
    // Capped to what an int can hold; for a larger file the bar is full before the end is reached.
    const int range = bySize ? static_cast<int>(std::min<std::uintmax_t>(size, 0x7FFFFFFF)) : 100;
    std::int64_t position = 0;
    ReportProgress(progress, 0, range, 0);

    LineReader reader(source.File(), m_lineBufferSize);
    TMRecordInfo info{};
    TMSegment record{};
    std::unique_ptr<CVereze2000> crossSections;
    if (code == 35)
    {
        crossSections = std::make_unique<CVereze2000>(source.Project(), true);
        crossSections->filePath = m_fileName;
    }
    int count = 0;
    int currentLine = -1;
    double previousNumber = -1.0;
    std::string line;
    std::size_t bytes = 0;
    while (reader.Next(line, bytes))
    {
        position += bySize ? static_cast<std::int64_t>(bytes) : 1;
        ReportProgress(progress, static_cast<int>(std::min<std::int64_t>(position, range)), range, 0);
        switch (code)
        {
        case 30:
            // A line that does not parse, such as a heading, is passed over and not counted. Codes
            // 33 and 34 do the same.
            if (!CGeoidLine::ParseTextRecord(line.c_str(), info, record))
                break;
            ++count;
            // The second point of the file starts the line (with the first).
            if (record.index == 2 && (currentLine = source.BeginLine(KpLabel(record.kp2))) >= 0)
            {
                ++sets;
                source.AddPoint(currentLine, info, record, 1);
            }
            if (record.index >= 2)
                source.AddPoint(currentLine, info, record, 2);
            break;
        case 33:
        {
            if (!CGeoidLine::ParseSimradRecord(line.c_str(), info, record))
                break;
            ++count;
            // The extra value is the line number; lines 2, 3 and 4 are the places 0, 1 and 2.
            const double number = record.attr2;
            // A damaged number (beyond int's range, not a number) has no place.
            const int place = std::fabs(number) < 1e9 ? static_cast<int>(number) - 2 : -1;
            // Opens lines until the wanted place exists, so places stay fixed whatever number
            // comes first: a file starting with number 4 opens three lines and adds 3 to sets. A
            // failed BeginLine ends the loop, and records that repeat the number do not try again.
            if (number != previousNumber)
                while (place >= 0 && place < 3 && source.LineCount() <= place && source.BeginLine(KpLabel(record.kp2)) >= 0)
                    ++sets;
            previousNumber = number;
            source.AddPoint(place, info, record, 2);
            break;
        }
        case 34:
            if (!CGeoidLine::ParseSzRecord(line.c_str(), info, record))
                break;
            // One cross line: its start on the left line, its end on the right.
            count += 2;
            ++sets;
            // All three lines are made with the first record, since the right one has place 2. The
            // middle line, place 1, gets no points here.
            if (source.LineCount() == 0)
                source.SetLineCount(3);
            source.AddPoint(0, info, record, 1);
            source.AddPoint(2, info, record, 2);
            break;
        case 35: crossSections->ParseLine(line); break;
        default: break;
        }
    }
    if (crossSections)
    {
        // Taken before the reset, which destroys the object that holds the count.
        count = crossSections->crossSections;
        crossSections.reset(); // builds the model area, its terrain and its lines
        // Must follow the reset, as the lines and terrain do not exist before it.
        source.RefreshLayers();
    }
    return count;
}

// Returns true to go on, on the same terms as ShowSummary: silent reporting or disabled message
// boxes count as agreement.
bool CGeoidModel::ShowLineSummary(int code, int count, int sets) const
{
    if (!reportFlag)
        return true;
    char buffer[256];
    std::string text;
    // Codes outside 30 to 35 have no lines or sets to show, and code 35 counts cross lines instead
    // of points.
    if (code < 30 || code > 35)
    {
        std::snprintf(buffer, sizeof buffer, "Number of values : %6d \n", count);
        text = buffer;
    }
    else if (code == 35)
    {
        std::snprintf(buffer, sizeof buffer, "Number of cross lines decode: %d \n", count);
        text = buffer;
    }
    else
    {
        std::snprintf(buffer, sizeof buffer, "Number of points : %6d \n\nNumber of sets   : %6d \nNumber of lines  : %6d \n\n",
                      count, sets, m_line ? m_line->LineCount() : 0);
        text = buffer;
    }
    if (!Klog::MessageBoxesEnabled())
        return true;
    constexpr int kOkCancel = 1;
    return Kve::ShowMessage(text, ShortenPath(m_fileName), kOkCancel | Kve::kMbIconInformation) == 1;
}

// Imports a line file into m_line and leaves it there for WriteLineFile to save. The return value
// needs both a count above zero and a summary that was not cancelled.
bool CGeoidModel::ReadLineSource(IProgress* progress)
{
    if (m_fileName.empty())
        return false;
    // A line model for another file is dropped before a new one is made; one for the same name is
    // used again.
    if (m_line && m_line->name != m_fileName)
        m_line.reset();
    if (!m_line)
    {
        m_line = std::make_unique<CGeoidLine>(m_fileName);
        if (!m_line->Open(m_definition.DataType))
        {
            Report(false, "Unable to open file: %s");
            m_line.reset();
            return false;
        }
    }
    CGeoidLine& source = *m_line;
    m_lineBufferSize = std::max(m_lineBufferSize, 80);
    if (m_factor != 0.0)
        source.scale = m_factor;
    source.offset = m_offset;
    int code = m_definition.DataOption;
    // Code 30 is open to correction by the file name, which may point to another of the line
    // formats. A negative answer leaves the code as it is.
    if (code == 30)
    {
        const int fromName = LineFormatFromName(m_fileName);
        if (fromName >= 0)
            code = fromName;
    }
    // Tested after the file name has had its say, and before any project is started.
    if (code == 30)
    {
        // One line spans no area: its outline and terrain need a line on
        // either side, and a model built from it would answer no height
        // anywhere.
        Report(true, "A single line gives no height surface: %s is not imported as a line model.");
        m_line.reset();
        return false;
    }
    if (code >= 0)
        source.SetFormat(code);

    int count = 0;
    int sets = 0;
    switch (code)
    {
    case 30:
    case 33:
    case 34:
    case 35:
        // A fresh project has to exist before records are read, because the points are added to
        // it.
        source.StartProject();
        source.SetFormat(code);
        count = ReadLineRecords(code, progress, sets);
        break;
    case 31:
        // The terrain is linked only when the project could be read.
        if (source.ReadProject(m_fileName, reportFlag))
            source.LinkTerrain(m_linkFlag, m_linkAngle, m_linkDistance, 0);
        break;
    case 32: source.ReadArchive(m_fileName, reportFlag); break;
    default: break;
    }
    ReportProgress(progress, 100, 100, 0);
    // For code 35 the lines were already built when the cross sections were released in
    // ReadLineRecords.
    if (code != 35)
        source.FinishLines();
    bool ok = count > 0;
    // The summary is shown even when nothing was counted, so the user sees the zero.
    if (!ShowLineSummary(code, count, sets))
        ok = false;
    return ok;
}

// Saves the lines that ReadLineSource left in m_line as a model project and returns the file's
// size in bytes, or 0 when there is nothing to save, the file cannot be created or its size cannot
// be read. The values and their count are not used, since the data comes from m_line.
std::int64_t CGeoidModel::WriteLineFile(const double*, int, IProgress* progress)
{
    if (m_fileName.empty() || !m_line)
        return 0;
    CGeoidLine& source = *m_line;
    if (!source.Create(0))
    {
        Report(false, "Unable to open file: %s");
        m_line.reset();
        return 0;
    }
    // Code 35 already has its area, terrain and lines from the import, so it is saved as it
    // stands.
    if (source.Format() == 35)
        source.SaveProject(m_fileName, reportFlag);
    else
    {
        ReportProgress(progress, 0, 4, 0);
        // The steps build on one another: lines first, then the outline at the two spacings, then
        // the terrain, and the save last so that it holds them all.
        source.WriteLines();
        ReportProgress(progress, 1, 4, 0);
        source.BuildOutline(m_firstSpacing, m_secondSpacing);
        ReportProgress(progress, 2, 4, 0);
        source.LinkTerrain(m_linkFlag, m_linkAngle, m_linkDistance, 0);
        ReportProgress(progress, 3, 4, 0);
        source.SaveProject(m_fileName, reportFlag);
        ReportProgress(progress, 4, 4, 0);
    }
    source.Close();
    // The model is released after saving, so a later LoadLineFile reads the project back from
    // disk.
    m_line.reset();
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_fileName, ec);
    // The size is asked for after closing, when everything has been written. The error code form
    // reports failure without throwing.
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// Loads a saved model project for use. When m_line already holds this file it is not loaded again,
// but scale, offset, format and terrain link are still set anew from the current settings.
bool CGeoidModel::LoadLineFile(int format)
{
    if (m_fileName.empty())
        return false;
    if (m_line && m_line->name != m_fileName)
        m_line.reset();
    if (!m_line)
    {
        m_line = std::make_unique<CGeoidLine>(m_fileName);
        if (!m_line->Load(0))
        {
            Report(false, "Unable to open file: %s");
            m_line.reset();
            return false;
        }
    }
    if (m_factor != 0.0)
        m_line->scale = m_factor;
    m_line->offset = m_offset;
    // A format of -1 means take the one from the model definition; if that is negative too, the
    // loaded format stays.
    const int code = format == -1 ? m_definition.FileOption : format;
    if (code >= 0)
        m_line->SetFormat(code);
    // Linked at each load with the current flag, angle and distance, so changed settings take
    // effect without importing the lines again.
    m_line->LinkTerrain(m_linkFlag, m_linkAngle, m_linkDistance, 0);
    return true;
}
