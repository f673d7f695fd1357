#pragma once
// One height model of the older datum layer: a geoid model (ellipsoid to
// geoid) or a height-level model (to a local level such as chart datum),
// one numbered entry of the geoid model list. The model owns the data
// source its calculation method needs, answers height queries, imports
// the entry's source data file, writes its model file and loads it again.
//
// Methods: 0 manual value (offset only), 1 user library, 10 grid bilinear,
// 11 grid spline, 12/13 potential coefficients (never computed), 30/31
// survey lines, 32 TIN. Line models triangulate their survey lines in a
// project of the CAD/terrain engine; TIN models load Bfz files and engine
// projects through the geodesy library.
//
// Failures are results (false, 0, -999); messages go to the log (severity
// Error, message-box flag) only when the report flag is set, apart from
// the format errors of the grid readers, which are always written.

#include "geodesy/legacy_geoid/CGeoidDLL.h"
#include "geodesy/legacy_geoid/CGeoidGrid.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidLine.h"
#include "geodesy/legacy_geoid/CGeoidTIN.h"

#include <cstdint>
#include <memory>
#include <string>

class IProgress;

class CGeoidModel
{
public:
    CGeoidModel();
    CGeoidModel(int id, int kind, int method, const char* fileName, double factor, double offset,
                bool loadNow);
    virtual ~CGeoidModel();
    CGeoidModel(const CGeoidModel&) = delete;
    CGeoidModel& operator=(const CGeoidModel&) = delete;

    bool Init(int id, int kind, int method, const char* fileName, double factor, double offset,
              bool loadNow);
    void Reset();
    void FreeSources();
    void Clear();
    void ResetSettings();

    // --- queries ----------------------------------------------------------
    /// Height at (x, y) less z: x latitude (degrees), easting or local x;
    /// y longitude, northing or local y. -999 when unavailable.
    virtual double GetHeight(double x, double y, double z);
    virtual double GetHeightAt(const double* values, int count);
    double GetManualHeight(double z) const { return m_offset - z; }
    double GetCoefHeight() const { return kNoHeight; }
    double GetGridHeight(double x, double y, double z);
    double GetDllHeight(double x, double y, double z);
    double GetLineHeight(double x, double y, double z);
    double GetTinHeight(double x, double y, double z);
    bool IsValid() const;
    bool IsReady() const;
    bool IsOnWgs84Side() const;
    bool IsOnGrs80Side() const;
    bool UsesGridCoordinates() const;
    std::string GetDescription() const;
    std::string GetCalcFunction() const { return m_definition.CalcFunction; }
    std::string GetMinMaxFunction() const { return m_definition.MinMaxFunction; }

    // --- reading and writing ----------------------------------------------
    virtual bool ImportData(int id, int method, const char* fileName, double factor,
                            double offset, IProgress* progress);
    virtual bool LoadFile(int id, int method, const char* fileName, double factor, double offset,
                          int format);
    /// Bytes written; 0 on failure.
    virtual std::int64_t WriteFile(const char* fileName, const double* subArea, int format,
                                   IProgress* progress);
    virtual std::int64_t ExportText(IProgress* progress);
    virtual void Close(bool free);

    virtual bool ReadDllSource(IProgress* progress);
    virtual bool ReadGridSource(IProgress* progress);
    virtual bool ReadCoefSource(IProgress* progress);
    virtual bool ReadLineSource(IProgress* progress);
    virtual bool ReadTinSource(IProgress* progress);
    virtual std::int64_t ExportGridText(IProgress* progress);
    virtual std::int64_t WriteDllFile(const double* subArea, int format, IProgress* progress);
    virtual std::int64_t WriteFloatFile(const char* fileName, const float* values);
    virtual std::int64_t WriteGridFile(const double* subArea, int format, IProgress* progress);
    virtual std::int64_t WriteCoefFile(const double* subArea, int format, IProgress* progress);
    virtual std::int64_t WriteLineFile(const double* subArea, int format, IProgress* progress);
    virtual std::int64_t WriteTinFile(const double* subArea, int format, IProgress* progress);
    virtual bool LoadDllFile(int format);
    virtual bool LoadGridFile(int format);
    virtual bool LoadCoefFile(int format);
    virtual bool LoadLineFile(int format);
    virtual bool LoadTinFile(int format);
    virtual void CloseDll();
    virtual void CloseGrid();
    virtual void CloseCoef() {}
    virtual void CloseLine();
    virtual void CloseTin();

    // --- other operations -----------------------------------------------------
    bool SelectFileName(int mode, const char* fileName);
    std::int32_t SetGridValues(const double* six, const float* values, std::int32_t rows,
                               std::int32_t columns, int format);
    void SetLineSettings(int linkFlag, int linkAngle, int linkDistance, int firstSpacing,
                         int secondSpacing);
    void GetLineSettings(int& linkFlag, int& linkAngle, int& linkDistance, int& firstSpacing,
                         int& secondSpacing) const;
    /// "C:\a\b\name" → "C:\...\name"; "C:\name" → "name".
    static std::string ShortenPath(const std::string& path);
    static void ReportProgress(IProgress* progress, int position, int range, int low);

    bool reportFlag = false;
    int Kind() const { return m_kind; }
    int Id() const { return m_id; }
    int Method() const { return m_method; }
    const std::string& FileName() const { return m_fileName; }
    double Factor() const { return m_factor; }
    double Offset() const { return m_offset; }
    double LastHeight() const { return m_lastHeight; }
    const CGeoidInfo& Definition() const { return m_definition; }
    CGeoidGrid* Grid() const { return m_grid.get(); }
    CGeoidDLL* Library() const { return m_dll.get(); }
    CGeoidTIN* Tin() const { return m_tin.get(); }
    CGeoidLine* LineSource() const { return m_line.get(); }
    int LineBufferSize() const { return m_lineBufferSize; }

protected:
    /// Formats `format` with the short file name for "%s" and writes it
    /// when `always` or the report flag is set.
    void Report(bool always, const char* format, ...) const;
    void ReportText(bool always, const std::string& text, bool messageBox = true) const;
    bool ReadOrLoad(bool load, int id, int method, const char* fileName, double factor,
                    double offset, IProgress* progress, int format);
    bool ApplyLimit(double& v, double lo, double hi, double d) const;

    // Grid source reading (common course and formats).
    bool ReadBinaryHeader(std::FILE* file, int code, int& order);
    bool ReadBinaryValues(std::FILE* file, int code, IProgress* progress);
    bool ReadTextHeader(std::FILE* file, int code, int& order);
    bool ReadTextValues(std::FILE* file, int code, IProgress* progress);
    bool ShowSummary(int order) const;
    void CountValue(IProgress* progress);

    // Line source reading (one function per group of formats).
    int ReadLineRecords(int code, IProgress* progress, int& sets);
    bool ShowLineSummary(int code, int count, int sets) const;

    int m_kind = -1;
    int m_id = -1;
    int m_method = -1;
    std::string m_fileName;
    std::unique_ptr<CGeoidDLL> m_dll;
    std::unique_ptr<CGeoidGrid> m_grid;
    std::unique_ptr<CGeoidTIN> m_tin;
    std::unique_ptr<CGeoidCoef> m_coef;
    std::unique_ptr<CGeoidLine> m_line;
    double m_factor = 1.0;
    double m_offset = 0.0;
    double m_lastHeight = 0.0;
    CGeoidInfo m_definition;
    int m_lineBufferSize = 1024;
    int m_linkFlag = 1;
    int m_linkAngle = 160;
    int m_linkDistance = 1010;
    int m_firstSpacing = 10;
    int m_secondSpacing = 1;

    // State of one grid read.
    std::int64_t m_valueCount = 0;
    std::int64_t m_progressStep = 0;
    int m_scanFailed = 0;
    double m_threshold[4] = {};
};
