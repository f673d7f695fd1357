#pragma once
// Survey-line set behind the line geoid models: the three text layouts of
// line data records, and the left / centre / right line set the terrain is
// built from. Formats by extension: txt/dat 30, pro 31, kve 32, geoid 33,
// sz 34, csv 35.
//
// Lines go into the engine project as SETs (its polyline records, kind 5):
// a polyline is made from its first section (AddLine), later vertices are
// appended (AppendSetVertex) and set with their KP and attributes
// (SetPolylineVertex), the outline is closed (CloseSet).

#include "cad/engine/TMRecords.h"
#include "geodesy/legacy_geoid/CGeoidFile.h"
#include "geometry/CSurveyLine.h"

#include <array>
#include <memory>
#include <string>

class CTMProjectFile;

int LineFormatFromName(const std::string& name);

class CGeoidLine : public CGeoidFile
{
public:
    explicit CGeoidLine(std::string name);
    /// A source with the template's scale, offset, no-data value and layout
    /// codes, a fresh working project and a line set of the template's size.
    CGeoidLine(std::string name, const CGeoidLine& templ);
    ~CGeoidLine() override;

    // Open is the plain file's: the model reads the text formats through it.
    /// True when open; otherwise a fresh working project.
    bool Create(int typeFlags) override;
    /// Reads the lines of the project file and finishes the line set.
    bool Load(int typeFlags) override;
    /// Free the lines, the project and the data file.
    void Abort() override;
    void Close() override { Abort(); }

    /// A fresh working project with the line and point layers. It lives in a
    /// private temporary file, never in a file of the user's working folder.
    bool StartProject();
    bool ResetProject();
    bool IsOpen() const override;
    CTMProjectFile* Project() const { return m_project.get(); }
    bool LinkTerrain(int linkFlag, int linkAngle, double linkDistance, int force);
    bool SaveProject(const std::string& fileName, bool report = false);
    /// offset + scale x elevation - z (scale 0 counts as 1); -999 without a height.
    double GetHeight(double x, double y, double z);

    /// The survey lines of a project file (layer "SURVEYLINES") and its
    /// terrain layer "GEOIDPOINTS"; messages only with `report`.
    bool ReadProject(const std::string& fileName, bool report);
    /// Archive files of survey lines: none is read (always false).
    bool ReadArchive(const std::string& fileName, bool report);
    /// Each line of the set as one open polyline; the number made.
    int WriteLines();
    /// The closed outline around lines 0 and 2, pushed out by the first
    /// spacing with end caps of the second (both at least 0.01); 1 when made.
    int BuildOutline(int firstSpacing, int secondSpacing);
    /// A polyline of the record's two points (name, layer and colour from
    /// `info`, whose handle it sets); false without a project.
    bool CreateRecord(int number, TMRecordInfo& info, TMSegment& record, int count);
    /// Appends the selected point of the record (selector 1 the previous,
    /// any other the current) to the polyline of `info`.
    bool AddVertex(int number, TMRecordInfo& info, TMSegment& record, int selector);

    const std::string& Name() const { return name; }
    int Format() const { return format; }
    void SetFormat(int value) { format = value; }
    int LineCount() const { return m_lineCount; }
    const CSurveyLine* Line(int index) const;

    // Record parsers; true when the text completed a point record.
    static bool ParseTextRecord(const char* text, TMRecordInfo& info, TMSegment& record);
    static bool ParseSimradRecord(const char* text, TMRecordInfo& info, TMSegment& record);
    static bool ParseSzRecord(const char* text, TMRecordInfo& info, TMSegment& record);

    bool SetLineCount(int n);
    /// Takes the next unused line of the set (made on first use) under
    /// `label`; its index, -1 when all three are in use.
    int BeginLine(const std::string& label);
    /// Finds the line and point layers again (after an importer remade them).
    void RefreshLayers();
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

    int SetUpLayer(const char* layerName, int colour, int colour2);
    /// Sets vertex `n` of the record's polyline to a point with its KP and attribute.
    bool SetVertex(const TMRecordInfo& info, int n, double x, double y, double z, double kp, double attribute);
    /// "<source file without extension> - <label>", cut to 80 characters.
    std::string RecordName(const std::string& label) const;

    std::string m_workFile;
    std::unique_ptr<CTMProjectFile> m_project;
    int m_terrain = -1;
    int m_lineCount = 0;
    std::unique_ptr<std::array<CSurveyLine, 3>> m_lines;
};
