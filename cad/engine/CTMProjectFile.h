#pragma once
// One project of the CAD/terrain engine (a line-planning database): survey
// lines are SETs whose vertices are POINT records with KP, radius and
// set-membership attributes; layers group the records. The object owns one
// engine context and one project for its whole life: the constructor
// opens, imports or creates the project, the destructor closes it without
// saving, Write saves it. Every engine status goes to m_nLastError; results
// are bool, or -1 / 0 where stated. Messages go through the core notifier.
//
// Paths are UTF-8 file names; extensions compare without regard to case and
// the path keeps its case.

#include "cad/engine/TMEngine.h"
#include "cad/engine/TMRecords.h"

#include <set>
#include <string>
#include <vector>

class ISetupCombo;
class IRecordListCtrl;
class TMPlotTarget;

class CTMProjectFile
{
public:
    /// Opens `path` (null or shorter than 4 characters: "Template.pro"),
    /// imports it when it is a DXF, DWG or DGN file, or creates it.
    CTMProjectFile(const char* path, int loadAttributeDefinitions, int showMessages, int createDefaultLayer);
    ~CTMProjectFile();
    CTMProjectFile(const CTMProjectFile&) = delete;
    CTMProjectFile& operator=(const CTMProjectFile&) = delete;

    // ---- project (fields, opening, writing) --------------------------------
    bool Write(const char* newPath, int writeArgument, int showMessages);
    bool Compress(int showMessage);
    std::string GetLockStatusText() const;
    bool IsDirty();
    std::string GetPath(bool folderOnly) const;
    void SetPath(const std::string& path);
    int GetMaxObjects();
    bool SetMaxObjects(int n);
    float GetVersion(bool engine);
    bool ReadProjectHeader(float* version, int* value1, int* value2);
    bool SetView(int n);
    bool LoadAttributeDefinitions(int flag);
    bool ReleaseStaleLock();
    /// The engine of this project, for callers that use it directly.
    Kve::TM::CTMEngine& Engine() { return *m_engine; }

    // ---- layers and units ----------------------------------------------------
    int GetLayerCount();
    std::string GetLayerName(int layer);
    bool SetLayerName(int layer, const std::string& name);
    int FindLayer(const std::string& name);
    int FindOrCreateLayer(const std::string& name);
    void SelectSurveyLinesLayer();
    int SetCurrentLayerByName(const std::string& name);
    bool SetCurrentLayer(int layer);
    int ClampCurrentLayer(int layer);
    void ResetLayers(int layer);
    bool GetLayerInfo(TMLayerInfo& info);
    bool SetLayerInfo(const TMLayerInfo& info);
    bool GetLayerState(int layer, int* colour, int* colour2, int* on, int* locked, int* isolated, int* current,
                       int* dtm);
    int GetLayerColour(int layer);
    void SetLayerColours(int layer, int colour, int colour2);
    bool SetLayerOn(int layer, bool on);
    bool SetLayerLocked(int layer, bool locked);
    bool SetLayerProperties(int layer, int colour, int colour2, bool on, bool locked, bool isolate,
                            bool makeCurrent);
    bool IsLayerLocked(int layer);
    bool IsLayerLinkFlagSet(int layer);
    bool TestLayerWord8(int layer);
    bool IsLayerShown(int layer);
    void SetLayerLinkFlag(int layer, bool on);
    void ClearIsolation();
    int GetIsolatedLayer();
    void SetNewLayerColours(int colour, int colour2);
    void GetNewLayerColours(int* colour, int* colour2) const;
    bool DeleteLayer(int layer, bool ask);
    bool DeleteLayerByName(const std::string& name, bool ask);
    int FillLayerComboBox(ISetupCombo& combo, bool skipLayer0);
    int FillLayerListBox(ISetupCombo& list, bool skipLayer0);
    int GetLayerList(std::vector<std::string>& names, std::vector<int>& indexes, bool skipLayer0);
    double GetUnitScale();
    void SetUnitScale(double scale);
    std::string GetUnitName();

    // ---- record counts, names, texts, blocks, exchange ------------------------
    int GetObjectCount();
    int GetRecordCount();
    bool IsValidRecord(int rec);
    bool IsValidPoint(int pointNumber);
    /// The records of a layer and line kind, in walking order; their count.
    int GetLayerRecords(const std::string& layerName, int kind, std::vector<int>& records);
    int CountLayerRecords(const std::string& layerName, int kind);
    int CountPoints(const char* layerName, bool includeSetMembers, bool onlyWhenShown);
    int CountSingleSegmentLines(const char* layerName, bool onlyWhenShown);
    int CountPolylines(const char* layerName, bool onlyWhenShown);
    int FindLineByName(const std::string& name, const char* layerName);
    static std::string GetRecordTypeName(int type);
    static std::string GetLineKindName(int kind);
    std::string GetRecordName(int rec);
    bool SetRecordName(int rec, const std::string& name);
    bool AddText(double x, double y, double z, const std::string& text, int layer);
    bool GetTextInfo(int rec, TMPointData& point);
    std::string GetBlockName(const TMRecordInfo& info);
    bool GetBlockInfo(int rec, TMRecordInfo& info, TMPointData* point);
    bool PutBlockInsert(const TMRecordInfo& info, bool create, const TMPointData* point);
    int GetImageNames(std::vector<std::string>& names);
    bool AddImage(const std::string& path, double d1, double d2, double d3, double d4);
    bool DeleteRecord(int rec);
    int CopyRecord(int rec);
    bool ReverseLine(int rec);
    bool ImportDwgOnOpen();
    bool ImportDgnOnOpen();
    bool ImportDwg(bool dxf, const std::string& path);
    bool ImportDgn(const std::string& dgnPath, const std::string& second, int i1, int i2, int i3, int i4);
    bool ExportDwg(bool dxf, const char* path, bool selectedOnly, bool quiet);
    bool ExportDgn(const std::string& path, const std::string& second, const std::string& third);

    // ---- points, lines, SETs and attributes ------------------------------------
    bool HasAttribute(int definition, int rec);
    bool ReadPointAttr(int rec, TMPointAttr& block);
    bool GetPointAttributes(int rec, double* kp, double* radius1, double* radius2, int* setrec, double* attr1,
                            double* attr2);
    bool WritePointAttr(int rec, const TMPointAttr& block);
    bool WritePointAttributes(int rec, double kp, double radius1, double radius2, int setrec, double attr1,
                              double attr2);
    bool ReadLineAttr(int rec, TMLineAttr& block);
    bool WriteLineAttr(int rec, const TMLineAttr& block);
    bool ReadRecordLinks(int rec, TMRecordLinks& links);
    bool WriteRecordLinks(int rec, const TMRecordLinks& links);
    int CreatePoint(TMRecordInfo& info, TMPointData& point);
    int FindOrCreatePoint(TMRecordInfo& info, TMPointData& point, bool reuse);
    bool AddPoint(double x, double y, double z, double radius, bool circle, int layer);
    bool AddPoint(double x, double y, double z, const std::string& name, double radius, bool circle, int layer);
    bool AddCircle(double x, double y, double radius, int layer);
    int PutPointLabel(int pointNumber);
    int AddPointArray(const double* xs, const double* ys, const double* zs, int count, int* numbers, int* records,
                      int layer);
    int AddPoints(const double* xs, const double* ys, const double* zs, int count, int layer);
    bool AddPolyline(double x1, double y1, double x2, double y2, int layer);
    bool AddPolyline(double x1, double y1, double x2, double y2, const std::string& name, int layer);
    bool AddPolyline(const double xy[4], int layer);
    bool AddPolyline(const double xy[4], const std::string& name, int layer);
    int AddPolylinePoints(const double* xy, int count, const std::string& name, int layer);
    int AddPolylineRecord(TMRecordInfo& info, TMSegment& segment);
    int CreateSet(const int* pointNumbers, int count, int layer);
    int CreateSet(const int* pointNumbers, int count, const std::string& name, int layer);
    int CreateSet(const double* xs, const double* ys, const double* zs, int count, int layer);
    int CreateSet(const double* xs, const double* ys, const double* zs, int count, const std::string& name,
                  int layer);
    int AddSet(const double* xs, const double* ys, const double* zs, int count, const std::string& name, int layer,
               int colour);
    int AddSetFromPoints(const double* xyz, int count, const std::string& name, int layer, int colour);
    int AppendSetPoints(int set, const double* xs, const double* ys, const double* zs, int count);
    int AddLine(TMRecordInfo& info, TMSegment& segment);
    int AppendSetVertex(int set, TMRecordInfo& info, TMSegment& segment);

    // ---- SET validation and conversion -------------------------------------------
    void ValidateSets();
    bool ConvertToSet(int rec, int argument, bool toConvertedLayer, int* set);

    // ---- records and points ------------------------------------------------------
    bool GetRecordInfo(int rec, TMRecordInfo* info);
    bool SetRecordInfo(int rec, const TMRecordInfo* info);
    int GetVertexCount(int rec);
    bool GetSegmentCount(int rec, TMRecordInfo* info, int* segments);
    bool GetPointXyz(int rec, TMPointData* point);
    bool GetPoint(int rec, TMRecordInfo* info, TMPointData* point);
    bool SetPointXyz(int rec, const TMPointData* point);
    bool SetPoint(int rec, const TMRecordInfo* info, const TMPointData* point);
    int GetPointOwner(int pointNumber);
    bool IsLayerDtmLinked(int layer) const;
    bool LinkRecordsToPolyline(int layerA, int layerB, int recFilter);
    static bool SetRecordLink(CTMProjectFile* project, TMRecordInfo* info, const int* value);

    // ---- polyline vertices and segments ------------------------------------------
    bool GetPolylineVertex(int rec, TMPointData* out, int n);
    bool SetPolylineVertex(int rec, TMPointData* in, int n);
    int GetSetPointNumber(int rec, int n);
    bool GetSetSegment(int rec, TMSegment* out, int n);
    bool SetSetSegment(int rec, const TMSegment* in, int n);
    bool SetSetSegmentInfo(int rec, const TMRecordInfo* info, const TMSegment* in, int n);
    /// The segments of a SET; their count (0 on failure).
    int GetPolylineSegments(int rec, std::vector<TMSegment>& out);
    bool GetPlineSegment(int rec, TMSegment* out, int n);
    bool GetPlineSegmentInfo(int rec, TMRecordInfo* info, TMSegment* out, int n);
    bool SetPlineSegment(int rec, const TMSegment* in, int n);
    bool SetPlineSegmentInfo(int rec, const TMRecordInfo* info, const TMSegment* in, int n);
    bool InsertPlineVertex(int rec, int n);
    bool DeletePlineVertex(int rec, int n);
    /// The segments of a PLINE; their count (0 on failure).
    int GetPlineSegments(int rec, std::vector<TMSegment>& out);
    static void SegmentLengthAndBearing(const TMSegment& segment, double* length, double* bearing, bool threeD,
                                        bool useRadius);
    static double GetSegmentLength(const TMSegment& segment, bool threeD, bool useRadius);
    static double GetSegmentBearing(const TMSegment& segment, bool useRadius);

    // ---- polyline editing and arcs ---------------------------------------------------
    bool DeleteVertices(int rec, int from, int to);
    bool InsertVertex(int rec, int at, bool radiusPoint);
    int RecomputeRadiusPoints(int rec);
    int RecomputeAllRadiusPoints();
    int RemoveRadiusPoints(int rec);
    int RemoveAllRadiusPoints();
    int DeriveRadiiFromRadiusPoints(int rec);
    int DeriveAllRadiiFromRadiusPoints();
    int ClearRadii(int rec);
    int ClearAllRadii();
    bool IsClosed(int rec, bool samePoint);
    bool CloseSet(int rec);
    bool ReverseSet(int rec, bool keepChainage);
    bool ShiftSet(int rec, double dx, double dy);
    bool ShiftPoint(int pointRec, double dx, double dy);
    bool RemoveSmallSections(int rec, double minLength, int from, int to);

    // ---- chainage, offset lines and cross lines ---------------------------------------
    bool ComputeChainage(int rec, double startKm, int from, int to, bool threeD);
    bool ScaleChainage(int rec, double factor);
    bool FitChainage(int rec, double startKm, double endKm, int from, int to, bool threeD);
    bool SetChainageValues(int rec, const double* kms, int n, int from, int to);
    int GetChainageDirection(int rec);
    int GetRadiusPointCount(int rec);
    double GetChainageScale(int rec);
    static bool IsScaleSignificant(double x);
    static double ChainageRatio(double a, double b);
    int CreateOffsetLine(int rec, double offset, const char* prefix, int from, int to);
    int CreateCrossLine(int rec, double chainageMetres, double left, double right, const char* prefix,
                        bool alongLine, double angleDeg, int decimals);
    /// An offset copy of the whole SET, named `name` (kept when empty), on
    /// `layer` (-1: the current layer), in `colour` (-1: kept).
    int OffsetPolyline(int rec, double offset, const std::string& name, int layer, int colour);

    // ---- terrain models, quick profiles, contours and link settings ----------------------
    bool GetDtmElevation(int dtm, double x, double y, double* z, int* p1 = nullptr, int* p2 = nullptr,
                         int* p3 = nullptr);
    bool LinkDtm(int layer, int* dtm);
    bool CheckDtm(int layer, int* dtm = nullptr);
    bool HasDtm(int layer);
    bool EnsureDtmLinked(int layer);
    bool GetDtmTriangleOwners(double x, double y, double* z, int layer, int owners[3] = nullptr);
    /// The DTM's numbers of a layer: `arg` 0 points, 1 its handle, 2 triangles.
    bool GetDtmEdge(int layer, int arg, int* out = nullptr);
    void SetLinkSettings(double angleRad, double distance, bool keepFlags);
    /// Reads the link settings of this project (the engine keeps them per project).
    int GetLinkSettings(double* angle, double* distance);
    static int SetContourSettings(double c1, double c3);
    static int GetContourSettings(double* c1, double* c3);
    bool GenerateContours(int dtmLayer, double angleRad, double distance, double c1, double c3);
    /// The area enclosed by a line (`area`) and its length (`length`), both optional.
    bool GetPolylineArea(int rec, double* area, double* length);
    bool PickObjects(double x, double y, int* count, int* nearest);
    bool QuickProfile(TMProfileLine& line);
    bool QuickProfileSelected(TMProfileLine& line);
    bool QuickProfileMarked(TMProfileLine& line);
    std::vector<TMProfileLine> QuickProfileLines(double x1, double y1, double x2, double y2);
    bool ProfileFromPline(int rec, TMProfileLine& line, bool clearFirst);

    // ---- record lists and object summaries ------------------------------------------------
    int ListRecords(std::vector<std::string>* names, std::vector<int>* recs, int kind, bool showUnnamed);
    int FillRecordCombo(ISetupCombo& combo, int kind, bool showUnnamed);
    int FillRecordList(ISetupCombo& list, int kind, bool showUnnamed);
    int FillRecordListCtrl(IRecordListCtrl& list, int kind, bool withLayer, bool showUnnamed);
    bool GetObjectSummary(int rec, TMObjectSummary* out);

    // ---- view window, plotting, display settings, undo ------------------------------------
    void ZoomExtents(double factor);
    void Pan(int direction, double fraction);
    void CenterOn(double x, double y);
    void SetViewWindow(double x1, double y1, double x2, double y2);
    void PushView();
    bool PopView();
    bool IsViewEmpty() const;
    double GetViewAspect() const;
    void PixelToWorld(int px, int py, double* x, double* y) const;
    void WorldToPixel(double x, double y, int out[2]) const;
    /// Sets the plot size in pixels (the size of the surface plotted onto).
    void SetPlotSize(int width, int height);
    /// Plots the view window onto `target` within `rect` (left, top, right,
    /// bottom; null: the target's paint rectangle).
    void PlotToDC(TMPlotTarget& target, const int* rect, bool keepAspect);
    void PlotToDCScaled(TMPlotTarget& target, const int* rect, bool keepAspect, int n);
    int GetPointMarkerStyle();
    void SetPointMarkerStyle(int style);
    void GetGridSettings(int* on, double* a, double* b, int* c, int* d);
    int SetGridSettings(bool on, double a, double b, int c, int d);
    int InitUndo(int n);
    int BeginUndoStep();
    bool Undo();
    static std::string GetProgramPath(bool folderOnly, bool withSlash);
    static bool ConfirmLineDatabaseSize(const char* path);
    /// Registers the engine's drawing callbacks with the marker style of this project.
    void RegisterDrawingCallbacks();

    // ---- fields ------------------------------------------------------------------------
    int m_nLastError = 0;
    std::string m_szPath;
    std::string m_strMessage;
    int m_bAttributesReady = 0;
    int m_nPointDef = -1;
    int m_nLineDef = -1;
    int m_nPointTmlDef = -1;
    int m_nLineTmlDef = -1;
    int m_nCommentsDef = -1;
    int m_nHyperlinkDef = -1;
    int m_hContext = 0;
    int m_nLockStatus = 0;
    int m_nView = 0;
    int m_nCurrentLayer = 0;
    int m_nLayerMark = -1;
    std::set<int> m_dtmLayers;
    std::set<int> m_noDtmLayers;
    int m_nNewLayerColour2 = 14;
    int m_nNewLayerColour = 14;
    int m_bUndoArmed = 0;
    int m_nUndoCommand = 0;
    TMViewPort m_viewWindow = {};
    std::vector<TMViewPort> m_viewPorts;

private:
    void Open(const char* path, int loadAttributeDefinitions, int showMessages, int createDefaultLayer);
    bool ImportOnOpen(const char* extension);
    void ApplyPlotSize(const int rect[4], bool keepAspect);
    bool ProfileFromRecords(TMProfileLine& line, int made, bool fromSelection, bool testFlag);
    bool ListsRecord(int rec, int kind, int control, bool showUnnamed, std::string* name, int* layer);
    int Show(const std::string& text, int type);
    int ResolveLayer(int layer) const { return layer < 0 ? m_nCurrentLayer : layer; }
    bool LinkDtmWithCurrentSettings(int layer);
    void RelinkDtmOfMovedSet(int set);
    std::vector<int> MarkedRecords();
    int CountSegmentsOf(int rec, int type, int count);
    /// The segments of a record of `type` read by `segmentAt`; their count
    /// (0 on failure, with a message naming the record when it is of another type).
    int CollectSegments(int rec, std::vector<TMSegment>& out, int type, const char* typeName,
                        bool (CTMProjectFile::*segmentAt)(int, TMSegment*, int));
    int MarkLinesOfLayer(const char* layerName, bool onlyWhenShown);
    /// The lines of the layer with one segment, or with more than one.
    int CountLinesOfLayer(const char* layerName, bool onlyWhenShown, bool multiSegment);
    bool ReadSetVertexNumber(int rec, int n, int* number);
    int EndVertexOfSegment(int rec, int n, int count);
    bool IsRadiusVertex(int rec, int n);
    bool WriteLineValues(int rec, double kpscalefactor, int radiuspoints);
    bool SetVertexKp(int rec, int n, double kp);
    double VertexKp(int rec, int n);

    Kve::TM::CTMEngine* m_engine = nullptr;
};
