#pragma once
// Survey-line set behind the line geoid models: the three text layouts of
// line data records, and the left / centre / right line set the terrain is
// built from. Formats by extension: txt/dat 30, pro 31, kve 32, geoid 33,
// sz 34, csv 35.

#include "cad/engine/TMRecords.h"
#include "geometry/CSurveyLine.h"

#include <array>
#include <memory>
#include <string>

class CTMProjectFile;

int LineFormatFromName(const std::string& name);

class CGeoidLine
{
public:
    explicit CGeoidLine(std::string name);
    ~CGeoidLine();
    CGeoidLine(const CGeoidLine&) = delete;
    CGeoidLine& operator=(const CGeoidLine&) = delete;

    /// A fresh working project with the line and point layers. It lives in a
    /// private temporary file, never in a file of the user's working folder.
    bool StartProject();
    bool ResetProject();
    bool IsOpen() const;
    CTMProjectFile* Project() const { return m_project.get(); }
    bool LinkTerrain(int linkFlag, int linkAngle, double linkDistance, int force);
    bool SaveProject(const std::string& fileName);
    /// offset + scale x elevation - z (scale 0 counts as 1); -999 without a height.
    double GetHeight(double x, double y, double z);
    double m_scale = 0.0;
    double m_offset = 0.0;

    const std::string& Name() const { return m_name; }
    int Format() const { return m_format; }
    void SetFormat(int format) { m_format = format; }
    int LineCount() const { return m_lineCount; }
    const CSurveyLine* Line(int index) const;

    // Record parsers; true when the text completed a point record.
    static bool ParseTextRecord(const char* text, TMRecordInfo& info, TMSegment& record);
    static bool ParseSimradRecord(const char* text, TMRecordInfo& info, TMSegment& record);
    static bool ParseSzRecord(const char* text, TMRecordInfo& info, TMSegment& record);

    bool SetLineCount(int n);
    void FreeLines();
    bool SwapLines(int a, int b);
    bool HasCenterSections() const;
    bool FinishLines();
    int BuildCenterLine();
    /// Selector 1 takes the record's previous point, any other its current point.
    bool AddPoint(int line, const TMRecordInfo& info, const TMSegment& record, int selector);

    int LineLayer(int code) const;
    static int LineColour(int code);

    int m_lineLayer = -1;
    int m_pointLayer = -1;

private:
    void InitLine(int index, const char* label, int colour);

    int SetUpLayer(const char* name, int colour, int colour2);

    std::string m_name;
    std::string m_workFile;
    std::unique_ptr<CTMProjectFile> m_project;
    int m_terrain = -1;
    int m_format = -1;
    int m_lineCount = 0;
    std::unique_ptr<std::array<CSurveyLine, 3>> m_lines;
};
