/*
 * Gives the geoid or level height at a position from one model, using a manual value, a DLL
 * function, a grid, survey lines or a TIN. Init settles id, kind, method, file name and factors,
 * LoadFile opens the source that the method needs, and GetHeight picks the source by the same
 * method number. Import, load and write share one file name and one definition, so each call can
 * change what the next one falls back on. An id or method of -1 marks an empty model, which
 * answers kNoHeight.
 */
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "core/Klog.h"
#include "core/StringUtilities.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_projections/ModelSettings.h"
#include "pointdata/IProgress.h"

#include <cstdarg>
#include <cstdio>

CGeoidModel::CGeoidModel() { Reset(); }

// The result of Init is not passed on here; IsValid tells whether the model can be used.
CGeoidModel::CGeoidModel(int id, int kind, int method, const char* fileName, double factor,
                         double offset, bool loadNow)
{
    Init(id, kind, method, fileName, factor, offset, loadNow);
}

CGeoidModel::~CGeoidModel() { FreeSources(); }

// Sets the model up from scratch; sources of the previous model are closed and freed first. For a
// method that needs a source the result is true only after a successful load, because IsValid asks
// for the source object; with `loadNow` false only the manual method returns true.
bool CGeoidModel::Init(int id, int kind, int method, const char* fileName, double factor,
                       double offset, bool loadNow)
{
    FreeSources();
    Reset();
    if (id < 0)
        return false;
    // The id overrules the caller's kind: 25 is a geoid model even when kind 1 is passed, and 1005
    // a level model. Only from 1999 on does the kind count, and it then selects the function that
    // turns the id into a model id.
    if (id < 999)
        kind = 0;
    else if (id < 1999)
        kind = 1;
    else if (kind == 0)
        id = GetGeoidModelId(id);
    else if (kind == 1)
        id = GetLevelModelId(id);
    // Nothing has been stored since Reset, so IsValid returns false here.
    if (id == -1 || kind == -1)
        return IsValid();
    m_id = id;
    m_kind = kind;
    m_definition = CGeoidInfo(id);
    // A numbered model the model list does not hold (one registered on
    // another machine) is no model: read as the list's empty entry it would
    // take the manual method and give no height, so that a chart height
    // would be the ellipsoidal one.
    if (method == -1 && !IsSpecialModelId(id) && m_definition.Id != id)
        return IsValid();
    // A method given by the caller takes precedence over the definition's. It must be stored
    // before SelectFileName, which treats methods 31 and 32 differently.
    m_method = method == -1 ? m_definition.CalcOption : method;
    SelectFileName(0, fileName);
    // Factor 0 means that none was given; the offset argument is then ignored too, and both values
    // come from the definition.
    if (factor != 0.0)
    {
        m_factor = factor;
        m_offset = offset;
    }
    else
    {
        m_factor = m_definition.Factor;
        m_offset = m_definition.Offset;
    }
    // The -1, null and 0.0 arguments make LoadFile use the id, method and factors just stored. Its
    // result is not needed, since a failed load leaves no source object and IsValid then returns
    // false.
    if (loadNow)
        LoadFile(-1, -1, nullptr, 0.0, 0.0, -1);
    return IsValid();
}

// Messages are switched off as well, so a caller that wants them has to set `reportFlag` again
// after Init.
void CGeoidModel::Reset()
{
    reportFlag = false;
    // Callers free the sources first; any left are deleted, never leaked.
    m_dll.reset();
    m_grid.reset();
    m_coef.reset();
    m_kind = m_id = m_method = -1;
    m_fileName.clear();
    m_factor = 1.0;
    m_offset = 0.0;
    m_lastHeight = 0.0;
    m_definition = CGeoidInfo();
}

// An open source is closed before it is deleted. The pointers are null afterwards, so a second
// call does nothing.
void CGeoidModel::FreeSources()
{
    auto free = [](auto& source) {
        if (source && source->IsOpen())
            source->Close();
        source.reset();
    };
    free(m_dll);
    free(m_grid);
    free(m_coef);
    free(m_tin);
    free(m_line);
}

void CGeoidModel::Clear()
{
    FreeSources();
    Reset();
}

// Unlike Clear, this also puts the line settings back to their defaults; Clear and Init leave them
// as SetLineSettings stored them.
void CGeoidModel::ResetSettings()
{
    m_lineBufferSize = 1024;
    m_linkFlag = 1;
    m_linkAngle = 160;
    m_linkDistance = 1010;
    m_firstSpacing = 10;
    m_secondSpacing = 1;
    FreeSources();
    Reset();
}

// Methods 31 and 32 take their name from the caller only; without one, mode 0 clears the name and
// other modes keep it. For the other methods mode 0 ignores the given name, and a name already
// held is kept. Only an empty name is filled from the definition, with GeoidData in mode 2 and
// GeoidFile otherwise. False means that no name was found.
bool CGeoidModel::SelectFileName(int mode, const char* fileName)
{
    const std::string given = fileName ? fileName : "";
    if (m_method == 31 || m_method == 32)
    {
        if (!given.empty())
            m_fileName = given;
        else if (mode == 0)
            m_fileName.clear();
    }
    else
    {
        if (mode != 0 && !given.empty())
            m_fileName = given;
        if (m_fileName.empty())
            m_fileName = mode == 2 ? m_definition.GeoidData : m_definition.GeoidFile;
    }
    return !m_fileName.empty();
}

// --- queries ------------------------------------------------------------------

double CGeoidModel::GetHeight(double x, double y, double z)
{
    // A model that was never set up, or was reset, ends here before the method is looked at.
    if (m_id < 0 || m_method < 0)
        return kNoHeight;
    double h;
    switch (m_method)
    {
    case 0: h = GetManualHeight(z); break;
    case 1: h = GetDllHeight(x, y, z); break;
    case 10:
    case 11: h = GetGridHeight(x, y, z); break;
    case 30:
    case 31: h = GetLineHeight(x, y, z); break;
    case 32: h = GetTinHeight(x, y, z); break;
    // A method without a case here repeats the last computed height, which is 0 after a reset.
    default: return m_lastHeight;
    }
    m_lastHeight = h;
    return h;
}

// Missing values count as 0, so a count of 2 gives height z = 0 and a null pointer asks for the
// point (0, 0, 0).
double CGeoidModel::GetHeightAt(const double* values, int count)
{
    const double x = values && count >= 1 ? values[0] : 0.0;
    const double y = values && count >= 2 ? values[1] : 0.0;
    const double z = values && count >= 3 ? values[2] : 0.0;
    return GetHeight(x, y, z);
}

bool CGeoidModel::ApplyLimit(double& v, double lo, double hi, double d) const
{
    if (v > lo && v - lo < 0.01 * d)
        v = lo;
    if (v < lo)
    {
        if (lo - v < 0.1 * d)
            v = lo;
        else
        {
            Report(false, "Coordinate %lf out of limits [%lf, %lf]", v, lo, hi);
            return false;
        }
    }
    if (v < hi && hi - v < 0.01 * d)
        v = hi;
    if (v > hi)
    {
        if (v - hi < 0.1 * d)
            v = hi;
        else
        {
            Report(false, "Coordinate %lf out of limits [%lf, %lf]", v, lo, hi);
            return false;
        }
    }
    return true;
}

double CGeoidModel::GetGridHeight(double x, double y, double z)
{
    // A grid filled in memory by SetGridValues has no open file, so its values alone are enough.
    if (!m_grid || (!m_grid->IsOpen() && !m_grid->HasValues()))
    {
        Report(false, "Unable to interpolate geoid height");
        return kNoHeight;
    }
    const CGeoidGrid& g = *m_grid;
    if (!ApplyLimit(x, g.min1, g.max1, g.del1))
        return kNoHeight;
    // A grid round the earth interpolates across its seam: clamped to its
    // last column, a point beyond it took that column's height.
    if (g.SpansTurn())
        y = CGeoidData::FoldedIntoTurn(y, g.min2);
    else if (y = g.WrapLongitude(y, g); !ApplyLimit(y, g.min2, g.max2, g.del2))
        return kNoHeight;
    // Method 11 interpolates with the spline, method 10 bilinearly.
    return m_method == 11 ? g.GetSpline(4, x, y, z) : g.GetBilinear(x, y, z);
}

double CGeoidModel::GetDllHeight(double x, double y, double z)
{
    if (!m_dll || !m_dll->IsOpen())
    {
        Report(false, "Unable to calculate geoid height (DLL)");
        return kNoHeight;
    }
    // The limits are those of the definition, not the bounds that ReadDllSource stores in the DLL
    // source.
    const CGeoidInfo& d = m_definition;
    if (!ApplyLimit(x, d.MinLat, d.MaxLat, d.LatStep))
        return kNoHeight;
    if (CGeoidData::SpansTurn(d.MinLon, d.MaxLon, d.LonStep))
        y = CGeoidData::FoldedIntoTurn(y, d.MinLon);
    else if (!ApplyLimit(y, d.MinLon, d.MaxLon, d.LonStep))
        return kNoHeight;
    return m_dll->GetHeight(x, y, z);
}

// No limits are applied here, unlike for grids and DLLs; the line source itself decides whether it
// has a height at the point.
double CGeoidModel::GetLineHeight(double x, double y, double z)
{
    if (!m_line || !m_line->IsOpen())
    {
        Report(false, "Unable to interpolate geoid height");
        return kNoHeight;
    }
    return m_line->GetHeight(x, y, z);
}

double CGeoidModel::GetTinHeight(double x, double y, double z)
{
    if (!m_tin || !m_tin->IsOpen())
    {
        Report(false, "Unable to interpolate geoid height");
        return kNoHeight;
    }
    return m_tin->GetHeight(x, y, z);
}

// Asks only whether the source object exists. A source that was closed but not freed still counts
// as valid; IsReady tests whether it can answer.
bool CGeoidModel::IsValid() const
{
    if (m_id < 0 || m_method < 0)
        return false;
    switch (m_method)
    {
    case 0: return true;
    case 1: return m_dll != nullptr;
    case 10:
    case 11: return m_grid != nullptr;
    case 30:
    case 31: return m_line != nullptr;
    case 32: return m_tin != nullptr;
    default: return false;
    }
}

// IsValid has to pass first, as it guarantees that the pointer used for the method below is not
// null.
bool CGeoidModel::IsReady() const
{
    if (!IsValid())
        return false;
    switch (m_method)
    {
    case 1: return m_dll->IsOpen();
    case 10:
    case 11: return m_grid->IsOpen() || m_grid->HasValues();
    case 30:
    case 31: return m_line->IsOpen();
    case 32: return m_tin->IsOpen();
    default: return true;
    }
}

// Datum -3 counts on both sides, so whenever IsOnGrs80Side is true this is true as well; -2
// belongs to this side only.
bool CGeoidModel::IsOnWgs84Side() const
{
    return m_id >= 0 && (m_definition.FileDatum == -2 || m_definition.FileDatum == -3);
}

bool CGeoidModel::IsOnGrs80Side() const { return m_id >= 0 && m_definition.FileDatum == -3; }

// A geographic format rules grid coordinates out, even if the format is also a grid, line or TIN
// format.
bool CGeoidModel::UsesGridCoordinates() const
{
    const int f = m_definition.FileOption;
    return !IsGeographicFormat(f) && (IsGridFormat(f) || IsLineFormat(f) || IsTinFormat(f));
}

// The source's name is cut after its last backslash: `C:\geo\model.bin` gives `model.bin`. Line
// methods, and methods whose source is not loaded, return m_fileName with its path.
std::string CGeoidModel::GetDescription() const
{
    const CGeoidData* source = nullptr;
    switch (m_method)
    {
    case 1: source = m_dll.get(); break;
    case 10:
    case 11: source = m_grid.get(); break;
    case 32: source = m_tin.get(); break;
    case 30:
    case 31: break;
    default: return m_fileName;
    }
    if (!source)
        return m_fileName;
    const auto slash = source->name.find_last_of('\\');
    return slash == std::string::npos ? source->name : source->name.substr(slash + 1);
}

// --- reading, writing and loading ---------------------------------------------

bool CGeoidModel::ReadOrLoad(bool load, int id, int method, const char* fileName, double factor,
                             double offset, IProgress* progress, int format)
{
    // An id or method of -1 and a factor or offset of 0 stand for the value the model already
    // holds.
    if (id == -1)
        id = m_id;
    if (method == -1)
        method = m_method;
    if (factor == 0.0)
        factor = m_factor;
    if (offset == 0.0)
        offset = m_offset;
    if (factor == 0.0)
        offset = m_offset;
    m_definition = CGeoidInfo(id);
    // The call's name, else the definition's file for the operation.
    if (fileName && *fileName)
        m_fileName = fileName;
    else if (m_method != 31 && m_method != 32)
        m_fileName = load ? m_definition.GeoidFile : m_definition.GeoidData;
    // The manual method needs a name here too, or the call fails. Init is not affected, because it
    // has stored id and method before it loads.
    if (m_fileName.empty())
        return false;
    m_factor = factor;
    m_offset = offset;
    bool ok;
    switch (method)
    {
    case 0: ok = true; break;
    case 1: ok = load ? LoadDllFile(format) : ReadDllSource(progress); break;
    case 10:
    case 11: ok = load ? LoadGridFile(format) : ReadGridSource(progress); break;
    case 30:
    case 31: ok = load ? LoadLineFile(format) : ReadLineSource(progress); break;
    case 32: ok = load ? LoadTinFile(format) : ReadTinSource(progress); break;
    default: ok = false; break;
    }
    if (ok)
    {
        // Id and method are taken over only after success; until then GetHeight goes on using the
        // previous method.
        m_id = id;
        m_method = method;
    }
    return ok;
}

// Importing reads the raw data, by default the definition's GeoidData, while LoadFile opens the
// finished GeoidFile. Both run through ReadOrLoad.
bool CGeoidModel::ImportData(int id, int method, const char* fileName, double factor,
                             double offset, IProgress* progress)
{
    return ReadOrLoad(false, id, method, fileName, factor, offset, progress, -1);
}

bool CGeoidModel::LoadFile(int id, int method, const char* fileName, double factor, double offset,
                           int format)
{
    return ReadOrLoad(true, id, method, fileName, factor, offset, nullptr, format);
}

// A name given here replaces the stored one for later calls too. Without one the definition's
// GeoidFile is used, except for methods 31 and 32, which keep their current name. The result is 0
// when there is no model or no name.
std::int64_t CGeoidModel::WriteFile(const char* fileName, const double* subArea, int format,
                                    IProgress* progress)
{
    if (m_id < 0 || m_method < 0)
        return 0;
    if (fileName && *fileName)
        m_fileName = fileName;
    else if (m_method != 31 && m_method != 32)
        m_fileName = m_definition.GeoidFile;
    if (m_fileName.empty())
        return 0;
    switch (m_method)
    {
    case 1: return WriteDllFile(subArea, format, progress);
    case 10:
    case 11: return WriteGridFile(subArea, format, progress);
    case 30:
    case 31: return WriteLineFile(subArea, format, progress);
    case 32: return WriteTinFile(subArea, format, progress);
    default: return 0;
    }
}

// Only the grid methods 10 and 11 have a text export; others return 0.
std::int64_t CGeoidModel::ExportText(IProgress* progress)
{
    if (m_id < 0 || m_method < 0)
        return 0;
    if (m_fileName.empty())
        m_fileName = m_definition.GeoidFile;
    return m_method == 10 || m_method == 11 ? ExportGridText(progress) : 0;
}

// Closes the source of the current method only. With `free` false the object stays, so IsValid
// still holds; with `free` true all sources are deleted and the model is empty.
void CGeoidModel::Close(bool free)
{
    switch (m_method)
    {
    case 1: CloseDll(); break;
    case 10:
    case 11: CloseGrid(); break;
    case 12:
    case 13: CloseCoef(); break;
    case 30:
    case 31: CloseLine(); break;
    case 32: CloseTin(); break;
    default: break;
    }
    if (free)
    {
        FreeSources();
        Reset();
    }
}

void CGeoidModel::CloseDll()
{
    if (m_dll && m_dll->IsOpen())
        m_dll->Close();
}

// A closed grid answers no query, even when its values are in memory.
void CGeoidModel::CloseGrid()
{
    if (!m_grid)
        return;
    if (m_grid->IsOpen())
        m_grid->Close();
    // GetGridHeight accepts a closed grid that has values, so they have to go as well.
    m_grid->Allocate(false, 0.0, 0.0);
}

// Needs two functions of the DLL: one for the height and one that reports the covered area. If the
// second cannot be resolved, the bounds are left alone and the call still succeeds.
bool CGeoidModel::ReadDllSource(IProgress* progress)
{
    const CGeoidInfo& d = m_definition;
    if (m_fileName.empty() || d.CalcFunction.empty() || d.MinMaxFunction.empty())
        return false;
    if (!LoadDllFile(-2))
        return false;
    auto entry = reinterpret_cast<GeoidExtentsEntry>(m_dll->Resolve(d.MinMaxFunction.c_str()));
    if (entry)
    {
        // The DLL writes its limits and steps straight into the source. They are rounded before
        // UpdateSize runs, so that the size follows from the rounded bounds.
        entry(&m_dll->min1, &m_dll->max1, &m_dll->del1, &m_dll->min2, &m_dll->max2, &m_dll->del2);
        m_dll->RoundBounds();
        m_dll->UpdateSize();
    }
    ReportProgress(progress, 100, 100, 0);
    return true;
}

bool CGeoidModel::LoadDllFile(int format)
{
    if (m_fileName.empty() || m_definition.CalcFunction.empty())
        return false;
    // A library already loaded under the same name is reused, so a repeated call only refreshes
    // scale, offset and format.
    if (m_dll && m_dll->name != m_fileName)
        m_dll.reset();
    if (!m_dll)
    {
        m_dll = std::make_unique<CGeoidDLL>(m_fileName.c_str(), m_definition.CalcFunction.c_str());
        if (!m_dll->LoadLibrary())
        {
            // No argument is passed for the `%s`, because Report puts the shortened file name
            // there itself.
            Report(false, "Unable to open DLL: %s");
            m_dll.reset();
            return false;
        }
    }
    if (m_factor != 0.0)
        m_dll->scale = m_factor;
    m_dll->offset = m_offset;
    // -2: the source reader, which records the data file's format.
    const int code = format == -2 ? m_definition.DataOption
                                  : format == -1 ? m_definition.FileOption : format;
    // Format -1 stands for the definition's FileOption. If the resulting code is negative, the
    // source keeps the format it has.
    if (code >= 0)
        m_dll->format = code;
    return true;
}

bool CGeoidModel::ReadCoefSource(IProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return false;
}
bool CGeoidModel::ReadTinSource(IProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return false;
}
std::int64_t CGeoidModel::WriteCoefFile(const double*, int, IProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return 0;
}
std::int64_t CGeoidModel::WriteTinFile(const double*, int, IProgress* progress)
{
    ReportProgress(progress, 0, 100, 0);
    return 0;
}
bool CGeoidModel::LoadCoefFile(int) { return false; }
// Works like LoadDllFile: a TIN of the same name is kept, and one that fails to load is deleted
// again, so that IsValid does not report it.
bool CGeoidModel::LoadTinFile(int format)
{
    if (m_fileName.empty())
        return false;
    if (m_tin && m_tin->name != m_fileName)
        m_tin.reset();
    if (!m_tin)
    {
        m_tin = std::make_unique<CGeoidTIN>(m_fileName.c_str());
        if (!m_tin->Load(0))
        {
            Report(false, "Unable to open file: %s");
            m_tin.reset();
            return false;
        }
    }
    if (m_factor != 0.0)
        m_tin->scale = m_factor;
    m_tin->offset = m_offset;
    const int code = format == -1 ? m_definition.FileOption : format;
    if (code >= 0)
        m_tin->format = code;
    return true;
}

void CGeoidModel::CloseTin()
{
    if (m_tin)
        m_tin->Close();
}

// --- other operations -----------------------------------------------------------

std::int32_t CGeoidModel::SetGridValues(const double* six, const float* values,
                                        std::int32_t rows, std::int32_t columns, int format)
{
    // The grid object must exist already; this call only gives it new bounds and values.
    if (!IsValid() || !m_grid || !six)
        return 0;
    CGeoidGrid& g = *m_grid;
    if (format >= 0)
        g.format = format;
    for (int i = 0; i < 6; ++i)
        g.SetBound(i, six[i], 0);
    // The order matters: header, size and memory all follow from the bounds, so these have to be
    // set and rounded first.
    g.RoundBounds();
    g.BuildHeader(true);
    g.UpdateSize();
    if (g.Allocate(true, 0.0, 0.0) == 0)
        return 0;
    // The values are taken over only if their row and column counts match the nodes worked out
    // from the bounds. Otherwise the grid keeps the state Allocate gave it, and the node count is
    // returned all the same.
    if (values && rows == g.nodes1 && columns == g.nodes2)
        g.SetValues(values, rows, columns);
    return g.count;
}

// Values that are too low are raised instead of refused: an angle of 90 is stored as 100 and a
// spacing of -5 as 0.
void CGeoidModel::SetLineSettings(int linkFlag, int linkAngle, int linkDistance,
                                  int firstSpacing, int secondSpacing)
{
    m_linkFlag = linkFlag;
    m_linkAngle = std::max(linkAngle, 100);
    m_linkDistance = std::max(linkDistance, 100);
    m_firstSpacing = std::max(firstSpacing, 0);
    m_secondSpacing = std::max(secondSpacing, 0);
}

// The floors are applied again on reading, so they also hold for values that did not come through
// SetLineSettings.
void CGeoidModel::GetLineSettings(int& linkFlag, int& linkAngle, int& linkDistance,
                                  int& firstSpacing, int& secondSpacing) const
{
    linkFlag = m_linkFlag;
    linkAngle = std::max(m_linkAngle, 100);
    linkDistance = std::max(m_linkDistance, 100);
    firstSpacing = std::max(m_firstSpacing, 0);
    secondSpacing = std::max(m_secondSpacing, 0);
}

// Keeps the part up to the first backslash and the file name: `C:\a\b\m.bin` becomes
// `C:\...\m.bin`. With a single backslash only the file name is left, and a path without one is
// returned unchanged.
std::string CGeoidModel::ShortenPath(const std::string& path)
{
    const auto first = path.find('\\');
    if (first == std::string::npos)
        return path;
    const auto last = path.rfind('\\');
    if (first == last)
        return path.substr(last + 1);
    return path.substr(0, first + 1) + "..." + path.substr(last);
}

// Passes the progress on as a fraction: position 50 in the range 0 to 100 gives 0.5. The span is
// at least 1, so an empty range does not divide by zero.
void CGeoidModel::ReportProgress(IProgress* progress, int position, int range, int low)
{
    if (!progress || position < 0)
        return;
    const int span = std::max(range - low, 1);
    progress->Report(double(position - low) / span, "", "");
}

// The text is passed as an argument and not as the format, so percent signs in it are printed as
// they are.
void CGeoidModel::ReportText(bool always, const std::string& text, bool messageBox) const
{
    if (always || reportFlag)
        Klog::WriteWithFlags(messageBox ? 1 : 0, Klog::Error, "%s", text.c_str());
}

void CGeoidModel::Report(bool always, const char* format, ...) const
{
    if (!always && !reportFlag)
        return;
    // The one "%s" of a message is the short file name; other conversions
    // take the caller's numbers.
    const std::string shortName = ShortenPath(m_fileName);
    std::string pattern(format);
    const auto at = pattern.find("%s");
    // The doubled percent sign comes out of the formatting as a plain `%s` without using up an
    // argument. The name is put in afterwards, so a percent sign in a file name is not read as a
    // conversion.
    if (at != std::string::npos)
        pattern.replace(at, 2, "%%s");
    va_list args;
    va_start(args, format);
    std::string text = Kve::vformat_string(pattern.c_str(), args);
    va_end(args);
    const auto mark = text.find("%s");
    if (mark != std::string::npos)
        text.replace(mark, 2, shortName);
    // The flag was tested at the top, so the text is written unconditionally here.
    ReportText(true, text);
}
