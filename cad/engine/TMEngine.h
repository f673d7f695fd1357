#pragma once
// The CAD/terrain engine of line-planning projects: one context holds one
// open project (layers, records, attributes, selection marks, polysegs).
// Every call returns an int status, 0 = success; results come back through
// pointers. `TM_ErrorText` tells in words why the last call failed.
//
// A context is made by `TM_ContextCreate` and reached through
// `TM_GetEngine`; the `TM_` calls are its members so that several projects
// can be open at once. Record types and selection masks: 1 POINT, 3 PLINE,
// 4 TEXT, 5 SET, 7 TABLE, 8 ATTRIBUTE, 10 BLOCK; a mask has bit 1 << type.
// Projects are SQLite files (TMProjectStore.h); beside each open one lies
// its lock file ("name.plk": user@host, then "Locked for Read" or "Locked
// for Write"), held by an advisory lock while the project is open.

#include "cad/engine/TMAttributeDefinitions.h"
#include "cad/engine/TMDtm.h"
#include "cad/engine/TMPlot.h"
#include "cad/engine/TMPolyseg.h"
#include "cad/engine/TMProjectData.h"
#include "platform/FileLock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kve::TM
{

struct ExchangeShape;

/// Status codes of the engine (0 = success).
enum Status : int
{
    kOk = 0,
    kNoProject = 1,       // no project is open
    kBadRecord = 2,       // record number out of range, deleted, or of the wrong type
    kBadIndex = 3,        // vertex, layer or point index out of range
    kNotFound = 4,        // a name, point or attribute that does not exist
    kFileError = 5,       // a project, definition or exchange file cannot be read or written
    kLocked = 6,          // another process holds the project's lock
    kLimit = 7,           // the object limit is reached
    kBadArgument = 8,     // an argument the call cannot use
    kNotAvailable = 9,    // a format this build cannot read or write
};

/// Lock states reported by new, read and write (Part of the project API).
enum LockStatus : int
{
    kNotLocked = 1,
    kLockFileError = 2,
    kLockedLocalUser = 3,
    kLockedOtherUser = 4,
    kTempLockedRead = 5,
    kTempLockedWrite = 6,
};

/// Engine and database versions (v / 100 major, v mod 100 minor).
constexpr int kEngineVersion = 700;
constexpr int kDbaseVersion = 100;

class CTMEngine
{
public:
    CTMEngine() = default;
    ~CTMEngine();

    const std::string& TM_ErrorText() const { return m_error; }
    /// What the last exchange call that succeeded must tell its caller: an
    /// element written without its height, layers that a long name merged
    /// (empty when nothing).
    const std::string& TM_NoticeText() const { return m_notice; }

    // ---- limits, project files, versions --------------------------------
    int TM_GetMaxObjects(int* objects, int* second, int* third);
    int TM_SetMaxObjects(int flag, int objects, int second, int third);
    int TM_NewProject(const std::string& path, int* lockStatus);
    int TM_ReadProject(const std::string& path, int* lockStatus);
    int TM_WriteProject(int flag, const std::string& path, int* lockStatus);
    int TM_CloseProject();
    int TM_SetDirtyFlag(int dirty);
    int TM_IsProjectDirty(int* dirty);
    int TM_SetAppVersion(int application, int version);
    int TM_GetEngineVersion(int* version);
    int TM_GetDbaseVersion(int* version);
    /// Twelve values: [0] 1 for a project of this engine, [1] its layout
    /// version × 100, [2] layers, [3] record slots, [4] points, [5] SETs,
    /// [6] PLINEs, [7] TEXTs, [8] application id, [9] application version,
    /// [10] images, [11] 0.
    int TM_ReadProjectHeader(const std::string& path, int values[12]);
    int TM_SetUserSettings(int item, int value);
    int TM_CompressProject();
    int TM_GetUnitSettings(UnitSettings* units);
    int TM_SetUnitSettings(const UnitSettings& units);
    int TM_GetLinkSettings(LinkSettings* links);
    int TM_SetLinkSettings(const LinkSettings& links);

    // ---- attribute definitions and values --------------------------------
    int TM_LoadAttribDefFile(const std::string& path, char message[256]);
    int TM_GetNumAttribDefs(int* count);
    int TM_AttribIndexName(int index, std::string* name);
    int TM_RecHasAttribute(int definition, int rec, int* has);
    int TM_GetDblAttrib(int definition, const char* name, int rec, int item, double* value);
    int TM_PutDblAttrib(int definition, const char* name, int rec, int item, double value);
    int TM_GetIntAttrib(int definition, const char* name, int rec, int item, int* value);
    int TM_PutIntAttrib(int definition, const char* name, int rec, int item, int value);
    int TM_GetStringAttrib(int definition, const char* name, int rec, int item, int size, char* text);
    int TM_PutStringAttrib(int definition, const char* name, int rec, int item, int size, const char* text);
    int TM_GetAttribBuffer(int definition, int rec, int item, int size, void* block);
    int TM_PutAttribBuffer(int definition, int rec, int item, int size, const void* block);

    // ---- layers ------------------------------------------------------------
    int TM_NumLayers(int* count);
    int TM_GetLayerName(int layer, char name[17]);
    int TM_SetLayerName(int layer, const char* name);
    int TM_NewLayer(int colour, int colour2, int w3, int on, int locked, int w7, int w9, const char* name,
                    int* layer);
    int TM_SetCurrentLayer(const char* name);
    int TM_GetLayerIndex(const char* name, int* layer);
    int TM_GetLayerInfo(int layer, double* d1, double* d2, int words[9]);
    int TM_SetLayerInfo(double d1, double d2, int layer, const int words[9]);
    int TM_SetLayerIsolate(int on, int layer);
    int TM_GetLayerIsolate(int* on, int* layer);
    /// The DTM of a layer: its points, its handle and its triangles; the
    /// flag is 1 when the layer has one.
    /// A layer whose link switch (layer word 3) is on and that has no DTM
    /// in this session is linked first with the current link settings.
    int TM_CheckDtm(int layer, int* points, int* handle, int* triangles, int* hasDtm);
    /// Kinds: 0 points, 1 lines (PLINE, SET), 2 texts, 3 blocks, 4 others.
    int TM_DeleteObjectsOnLayer(int kind, int layer);
    int TM_DeleteLayer(int layer);

    // ---- terrain models (TMEngineDtm.cpp) ---------------------------------------
    /// Triangulates the layer's points and the points of its SETs (radius
    /// points aside), dropping the triangles the link settings rule out
    /// (angle doubles[0] in radians, distance doubles[1]; 0 = no limit).
    /// `handle` out: the layer's handle, the same at every link of the layer
    /// and never one of another layer's.
    int TM_DtmLink(int layer, int* handle);
    /// Elevation in the DTM that `handle` names, as it stands after the
    /// latest edit: the corners' point numbers, the triangle's number,
    /// `inside` and z (-9.99e29 outside).
    int TM_GetDtmElevation(int handle, double x, double y, int* a, int* b, int* c, int* triangle, int* inside,
                           double* z);
    int TM_NumLinksAtPnt(int pointNumber, int* count);
    int TM_LinkPnt(int pointNumber, int k, int* linked);
    /// The model of a layer, brought up to date with the points it was
    /// linked from; null when it has none in this session.
    const TMDtm* Dtm(int layer);
    /// Contours of the DTM of `dtmLayer` as PLINEs on `contourLayer`, one
    /// per line piece with its level as elevation, at base doubles[2] and
    /// interval doubles[0] of the contour settings.
    int TM_GenerateContours(int unused, int dtmLayer, int contourLayer, int textLayer);
    /// The section of every linked DTM along the line as PLINEs flagged
    /// 0x80 (control points: distance from the start, height). Returns the
    /// number of PLINEs made (also in `made`), negative on failure.
    int TM_QuickProfile(int unused, const char* layers, double x1, double y1, double x2, double y2, int* dtmLayer,
                        int* made, double* length);
    /// Records with a vertex within ±tolX, ±tolY of (x, y): their number
    /// and the nearest one.
    int TM_SearchObject(double x, double y, double tolX, double tolY, int view, int* count, int* nearest);
    int TM_AreaOfPolyseg(int poly, double* area, double* length, int* elements);

    // ---- views, plotting, settings, undo (TMEngineView.cpp) ----------------------
    int TM_GetViewExtents(int view, double* xmin, double* ymin, double* xmax, double* ymax, double* aspect,
                          int* valid);
    int TM_SetClip(int left, int top, int right, int bottom);
    int TM_SetViewport(int x0, int y0, int x1, int y1);
    int TM_SetWorld(double x0, double y0, double x1, double y1);
    /// Draws the records within the world rectangle through the registered
    /// drawing callbacks (P3RegisterCallbacksGraphic).
    int TM_PlotWindow(double x0, double y0, double x1, double y1, int i1, int view, int i2, int i3, int i4, int i5,
                      int i6, int i7, int i8, int i9, int i10);
    /// Fifteen display values; [10] is the point-marker style (1 dot, 2 and 3 cross).
    int TM_GetDisplaySettings(int values[15]);
    int TM_SetDisplaySettings(const int values[15]);
    int TM_GetGridSettings(int view, double* a, double* b, double* e, double* f, int* on, int* c, int* d);
    int TM_SetGridSettings(int view, double a, double b, double e, double f, int on, int c, int d);
    /// Keeps the last `levels` undo steps (0: undo off).
    int TM_UndoInit(int levels);
    /// Starts an undo step: the records as they are now are what Undo restores.
    int TM_SetUndoCmd(int unused, int* command);
    /// The number of undo steps there are.
    int TM_SelectUndoRecs(int unused, int* count);
    /// Restores the records of the last undo step.
    int TM_UndoCommand(int unused);

    // ---- selection ---------------------------------------------------------
    // Mode 3 starts a new selection; mode 0 keeps only the marked records
    // that also match. Every record lies in every view in this build.
    int TM_SelectByType(int type, int unused, int mode, int unused2);
    int TM_SelectByLayer(const char* layerName, int mask, int unused, int mode, int unused2);
    int TM_SelectByView(int view, int mask, int unused, int mode, int unused2);
    int TM_SelectFlagCount(int unused, int unused2, int* count);
    /// The first marked record numbered `start` or above; kNotFound when none.
    int TM_Search4SelectRec(int unused, int unused2, int start, int unused3, int* rec);
    /// 3: remember the record count; 7: mark exactly the records made since.
    int TM_ChangeRecStatus(int status, int unused, int unused2);

    // ---- records -----------------------------------------------------------
    /// Record slots (the highest record number); deleted records keep
    /// their numbers until the project is compressed.
    int TM_GetObjectCount(int* count);
    int TM_ValidRec(int rec, int unused);
    int TM_ValidPoint(int pointNumber);
    int TM_GetRecInfo(int rec, int* type, int* layer, int* colour, int* word4, int* link, int* word6, int* word7,
                      int* flags, int* count);
    /// Items: 1 colour, 8 link, 32 point label flag, 128 flags, 1024 layer.
    int TM_SetRecInfo(int rec, int item, int value);
    int TM_GetRecName(int rec, int size, char* name);
    int TM_PutRecName(int rec, int length, const char* name);
    int TM_NewTextRec(double x, double y, double z, double height, double angle, double width, double slant,
                      int justify, int layer, int colour, int view, int i1, int i2, int i3, int i4, int length,
                      const char* text, int* rec);
    int TM_GetTextRec(int rec, int size, int ints[4], double doubles[7], char* text);
    int TM_ModifyTextRec(int rec, const double doubles[7], const int ints[4], int length, const char* text);
    int TM_GetBlockInsert(int rec, char name[80], int ints[5], double doubles[9]);
    int TM_NewBlockInsert(int word7, const char* name, int layer, int colour, const int ints[5],
                          const double doubles[9], int* rec);
    int TM_ModifyBlockInsert(int rec, const char* name, const int ints[5], const double doubles[9]);
    int TM_NumImages(int* count);
    int TM_GetImageInfo(int index, double doubles[4], int* view, int* flag, char name[256]);
    int TM_NewImage(double d1, double d3, double d4, double d2, int flag, int view, const char* path, int* index);
    int TM_DeleteRecs(int rec);
    int TM_CopyRec(int rec, int* copy);
    int TM_PlineReverse(int rec, int from, int to);
    /// Converts a PLINE into a SET (type 5) on `layer`; the new record is
    /// marked as made (see TM_ChangeRecStatus) and the PLINE stays.
    int TM_ConvertRec(int rec, int type, int argument, int unused, int layer);

    // ---- points ------------------------------------------------------------
    int TM_NewPtRec(double x, double y, double z, int layer, int view, int unused, int* pointNumber, int* rec);
    int TM_PtRec2PtNum(int rec, int* pointNumber);
    int TM_PtNum2PtRec(int pointNumber, int* rec);
    int TM_GetPtXyz(int pointNumber, double* x, double* y, double* z);
    int TM_PutPtXyz(int pointNumber, double x, double y, double z);
    int TM_FirstAvailablePt(int* pointNumber);
    /// Makes `n` points; names and the work area are not used (every point
    /// gets the next free point number). `counter`, when given, counts
    /// the points made by successive calls.
    int TM_PutPtArray(const double* xs, const double* ys, const double* zs, const char (*names)[17], int n,
                      int layer, int view, int a, int b, int c, int d, int e, void* work, int* counter,
                      int* created, int* numbers, int* records, int extra[5]);
    int TM_PutPtLabel(int pointNumber, double d1, double d2, double d3, double d4, double d5, int i1, int i2,
                      int i3, int i4, int i5, int i6);
    /// A circle as a closed PLINE of 72 control points.
    int TM_CreatePlineCircle(double x, double y, double radius, int view, int layer, int* rec);

    // ---- PLINEs ------------------------------------------------------------
    int TM_NewPlineRec(int layer, int view, int count, const double* xy, int* rec);
    int TM_PlineGetHeader(int rec, int* count, double* beginStation, double* elevation);
    int TM_PlineSetHeader(int rec, int count, double beginStation, double elevation);
    int TM_PlineGetCp(int rec, int n, double* x, double* y);
    int TM_PlineMoveCp(double x, double y, int rec, int n);
    int TM_PlineAddCp(double x, double y, int rec, int n);
    int TM_PlineDeleteCp(int rec, int n);
    /// Grid bearing (degrees) and distance from P1 to P2.
    int TM_Inverse(double x1, double y1, double x2, double y2, double* bearing, double* distance);

    // ---- SETs --------------------------------------------------------------
    int TM_NewSetRec(int layer, int view, int count, const int* pointNumbers, int* rec);
    int TM_GetSetPoint(int rec, int n, int* pointNumber);
    /// Inserts a point before vertex `position`; 0 (or below) puts it first,
    /// a position above the vertex count (100000) appends it.
    int TM_SetAddPt(int unused, int rec, int position, int pointNumber);
    /// Removes the references from..to; the point records stay.
    int TM_SetDelPt(int unused, int rec, int from, int to);
    int TM_SetReverseElems(int unused, int rec, int from, int to);
    int TM_CloseRec(int rec);
    int TM_GetBegStation(int rec, double* station);
    int TM_SetBegStation(int rec, double station);

    // ---- polysegs ----------------------------------------------------------
    int TM_ComputePolysegRec(int rec, int withStation, double tolerance, double* startStation, int* poly);
    int TM_NewPolyseg(int* poly);
    int TM_AddLine2Polyseg(int poly, int unused, int unused2, double x1, double y1, double z1, double x2,
                           double y2, double z2);
    int TM_DeletePolyseg(int poly);
    int TM_IsPolysegClosed(int poly, int* closed);
    int TM_OffsetPolyseg(int poly, double offset, int* newPoly);
    int TM_StationPolyseg(double startStation, int poly);
    int TM_LocateStationOnPolyseg(int poly, double station, double* x, double* y, double* z, double* u,
                                  double* v);
    /// A new record from a polyseg: a SET (points, arcs by centre points)
    /// or a PLINE (its control points), with the given words.
    int TM_PolysegToRec(int poly, int a, int b, int c, int sourceRec, int d, int type, int word7, int layer,
                        int colour, int word4, int* rec);

    // ---- exchange files ----------------------------------------------------
    /// Reads a DXF file (`isDxf` 1) into the open project; DWG cannot be read.
    int TM_DwgIn(int isDxf, int view, const std::string& path);
    /// Writes the (selected) records as a DXF file; DWG cannot be written.
    int TM_DwgOut(double scale, double textHeight, double pointSize, int i1, int i2, int i3, int i4, int i5, int i6,
                  int selectedOnly, int isDxf, int view, int i9, const std::string& path);
    /// Reads a DGN (v7) file into the open project.
    /// `levelTable`, when given, names the project layers of the levels.
    int TM_DgnIn(int view, int i1, int i2, int i3, int i4, const std::string& path, const std::string& levelTable,
                 int* status);
    /// Writes the project as a DGN (v7) file, each record on its layer's level; `levelTable`,
    /// when given, receives the names of the levels' layers.
    int TM_DgnOut(int view, int flag, const std::string& path, const std::string& levelTable,
                  const std::string& third, int* status);

    /// Metres per unit of resolution of the last DGN file written.
    double TM_LastDgnResolution() const { return m_lastResolution; }

    /// The project's data, for the exchange code of this engine.
    ProjectData& Data() { return m_data; }
    bool IsOpen() const { return m_open; }

private:
    int Fail(int status, const std::string& why);
    int Succeed();
    Record* FindRecord(int rec, int type = -1);
    Record* FindPoint(int pointNumber);
    const AttributeDefinition* Definition(int index);
    int NewRecord(Record record, int* rec);
    int NewPoint(double x, double y, double z, int layer, int* pointNumber, int* rec);
    int NextPointNumber() const;
    bool Matches(const Record& r, int mask) const;
    void Mark(int mode, const std::function<bool(const Record&)>& match);
    int ClaimLock(const std::string& path, bool forWrite, int* lockStatus);
    void DropLock();
    std::string LockPath(const std::string& path) const;
    int BuildPolyseg(const Record& r, Polyseg& poly);
    int ExportFeatures(const char* driverName, const std::string& path, bool selectedOnly,
                       const std::vector<std::string>& baseOptions);
    int ImportFeatures(const char* driverName, const std::string& path,
                       const std::map<int, std::string>& levelNames = {});
    int WriteLevelTable(const std::string& path);
    int ImportShape(const ExchangeShape& shape, int layer);
    int AttributeSlot(int definition, const char* name, int rec, FieldKind kind, AttributeValues** values,
                      bool create);

    std::vector<DtmNode> DtmNodesOf(int layer) const;
    /// Every change to the records goes through here, so that the linked
    /// models know when to look again at the points they were built from.
    void MarkEdited();
    /// Triangulates again (with the link settings each was linked with) every
    /// model whose points were edited since it was made; one that no longer
    /// spans a terrain is dropped.
    void RelinkStaleDtms();
    /// The layer whose model a handle names; -1 for a handle never given out
    /// or one whose layer is gone.
    int DtmLayerOfHandle(int handle) const;
    /// A layer's handle, given out at its first link and kept through every
    /// rebuild of its model: it names that layer's model and no other.
    int DtmHandleOfLayer(int layer);
    void Pixel(double x, double y, int* px, int* py) const;
    void PlotRecord(const Record& r, const TMGraphicCallbacks& draw);

    struct UndoStep
    {
        std::vector<Record> records;
        std::unordered_map<int, int> pointRecords;
        int highestPointNumber = 0;
    };

    ProjectData m_data;
    std::map<int, TMDtm> m_dtms; // linked DTMs by layer
    std::map<int, int> m_dtmHandles; // the layer each handle given out names
    int m_nextDtmHandle = 1; // never reused, not even for another project
    std::vector<UndoStep> m_undo;
    int m_undoLevels = 10;
    int m_display[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    struct Grid
    {
        double a = 10.0, b = 10.0, e = 0.0, f = 0.0;
        int on = 0, c = 0, d = 0;
    };
    std::map<int, Grid> m_grids;
    int m_viewport[4] = {0, 0, 0, 0};
    double m_world[4] = {0.0, 0.0, 1.0, 1.0};
    int m_clip[4] = {0, 0, 0, 0};
    bool m_open = false;
    bool m_dirty = false;
    std::uint64_t m_edits = 0;    // changes to the records so far
    std::uint64_t m_dtmEdits = 0; // the count the linked models were last checked at
    std::string m_path;
    std::string m_error;
    std::string m_notice;
    std::vector<AttributeDefinition> m_definitions;
    std::map<int, Polyseg> m_polysegs;
    int m_nextPolyseg = 1;
    double m_lastResolution = 0.0;
    int m_statusMark = -1;
    int m_userSettings[4] = {1, 1, 0, 0};
    Platform::CFileLock m_lock;
    bool m_lockOwned = false; // the lock file was written by this context
};

/// The contour settings of the engine (one set per process): three
/// doubles (interval, unused, base level), thirteen ints, three texts.
struct ContourSettings
{
    double doubles[3] = {1.0, 0.0, 0.0};
    int ints[13] = {};
    std::string texts[3];
};
int TM_GetContourSettings(ContourSettings* settings);
int TM_SetContourSettings(const ContourSettings& settings);

int TM_ContextCreate(int* context);
int TM_ContextDestroy(int context);
/// The engine of a context; null for an unknown one.
CTMEngine* TM_GetEngine(int context);

} // namespace Kve::TM
