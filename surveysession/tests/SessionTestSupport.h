/*
 * Builds survey lines from plain points and replaces the session's two line-file readers with one
 * that answers from memory. A test makes lines with MakeLine, hands them to FakeLineFiles::Set and
 * uses the returned path, which is the key the reader looks up. The replacement is global state,
 * so it lasts as long as the FakeLineFiles object.
 */
#pragma once
// Lines, sessions and line-file readers the session tests share.

#include "session/tests/TempFolder.h"

#include "surveysession/CSession.h"
#include "surveysession/LineFileReaders.h"

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace SessionTest
{

// KP runs on along the line by section length: (0,0), (100,0), (100,50) with startKp 10 give
// sections 10 to 110 and 110 to 160. A single point has no section and ignores startKp.
inline CSurveyLine MakeLine(const std::string& file, const std::string& name, std::int32_t record,
                            std::vector<std::pair<double, double>> points, double startKp = 0.0)
{
    CSurveyLine line(file, name, CSurveyLine::KindSingle, record, 0);
    std::vector<SectionRecord> records;
    double kp = startKp;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        SectionRecord r;
        r.startX = points[i - 1].first, r.startY = points[i - 1].second;
        r.endX = points[i].first, r.endY = points[i].second;
        r.kpStart = kp;
        kp += std::hypot(r.endX - r.startX, r.endY - r.startY);
        r.kpEnd = kp;
        records.push_back(r);
    }
    if (points.size() == 1)
        line.SetPoint(points[0].first, points[0].second, 0, 0, 0);
    else
        line.SetSections(&records);
    return line;
}

/// Line files whose contents the test sets: the files exist on disk (the
/// session checks that), their lines come from here.
class FakeLineFiles
{
public:
    explicit FakeLineFiles(const TempFolder& folder) : m_folder(folder)
    {
        // The reader holds this object's address and looks in m_files at call time, so later Set
        // and Forget calls take effect at once. An unknown path reads as a failure.
        auto reader = [this](const std::string& path, LineFileContents& contents) {
            const auto found = m_files.find(path);
            if (found == m_files.end())
                return false;
            contents = found->second;
            return true;
        };
        m_previousBfz = SetBfzLineReader(reader);
        m_previousEngine = SetEngineLineReader(reader);
    }
    // Without this the session library would keep calling a reader whose object is gone.
    ~FakeLineFiles()
    {
        SetBfzLineReader(m_previousBfz);
        SetEngineLineReader(m_previousEngine);
    }

    /// Creates (or touches) the file and sets its lines; the path.
    std::string Set(const std::string& name, std::vector<CSurveyLine> lines, bool complete = true)
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::app) << "x";
        // The lines take on the real path, since the folder's name is known only at run time.
        for (CSurveyLine& line : lines)
            line.SetAttributes(path, line.LineName(), line.LineNumber(), line.UserValue());
        LineFileContents contents;
        contents.Lines = std::move(lines);
        contents.Complete = complete;
        m_files[path] = std::move(contents);
        return path;
    }
    // The file stays on disk; only reading it fails from now on.
    void Forget(const std::string& path) { m_files.erase(path); }

private:
    const TempFolder& m_folder;
    std::map<std::string, LineFileContents> m_files;
    LineFileReader m_previousBfz, m_previousEngine;
};

} // namespace SessionTest
