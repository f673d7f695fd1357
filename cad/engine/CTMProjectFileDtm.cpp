// CTMProjectFile: terrain models, quick profiles, contours and link settings.
#include "cad/engine/CTMProjectFile.h"

#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"

using namespace Kve::TM;

// Links layers to the engine's terrain models, reads elevations from them and derives contours,
// profiles and areas. Layer calls resolve the index, ask m_engine and leave its status in
// m_nLastError, on which the bool results rest. m_dtmLayers and m_noDtmLayers remember which
// layers have a model, so a successful link updates both sets. Link and contour settings are
// changed by reading the whole structure, editing a few fields and writing it back. The profile
// methods let the engine create polylines, copy their points into TMProfileLine and then delete
// those records.
bool CTMProjectFile::GetDtmElevation(int dtm, double x, double y, double* z, int* p1, int* p2, int* p3)
{
    int a = 0, b = 0, c = 0, t = 0, inside = 0;
    double local = 0.0;
    double* out = z ? z : &local;
    m_nLastError = m_engine->TM_GetDtmElevation(dtm, x, y, &a, &b, &c, &t, &inside, out);
    if (p1)
        *p1 = a;
    if (p2)
        *p2 = b;
    if (p3)
        *p3 = c;
    if (*out == kNoElevation)
        *out = 0.0;
    return m_nLastError == 0 && inside != 0;
}

bool CTMProjectFile::LinkDtm(int layer, int* dtm)
{
    int local = -1;
    m_nLastError = m_engine->TM_DtmLink(ResolveLayer(layer), dtm ? dtm : &local);
    if (m_nLastError != 0)
        return false;
    // The sets are keyed by the argument as passed, so -1 has an entry of its own beside that of
    // the layer it resolves to. Insert and erase go together to keep a layer out of both sets at
    // once.
    m_dtmLayers.insert(layer);
    m_noDtmLayers.erase(layer);
    return true;
}

bool CTMProjectFile::CheckDtm(int layer, int* dtm)
{
    int local = -1;
    int* handle = dtm ? dtm : &local;
    *handle = -1;
    int a = 0, b = 0, has = 0;
    m_nLastError = m_engine->TM_CheckDtm(ResolveLayer(layer), &a, handle, &b, &has);
    return m_nLastError == 0 && has == 1;
}

// Answers from the two sets when it can and asks the engine only for a layer found in neither. A
// negative answer is remembered too, until a link succeeds or ResetLayers empties the sets.
bool CTMProjectFile::HasDtm(int layer)
{
    if (m_dtmLayers.count(layer))
        return true;
    if (m_noDtmLayers.count(layer))
        return false;
    const bool has = CheckDtm(layer, nullptr);
    (has ? m_dtmLayers : m_noDtmLayers).insert(layer);
    return has;
}

bool CTMProjectFile::EnsureDtmLinked(int layer)
{
    // Asks the engine directly instead of HasDtm, so a remembered answer can not hide a model that
    // is gone.
    if (CheckDtm(layer, nullptr))
        return true;
    return LinkDtmWithCurrentSettings(layer);
}

bool CTMProjectFile::LinkDtmWithCurrentSettings(int layer)
{
    double angle = 0.0, distance = 0.0;
    GetLinkSettings(&angle, &distance);
    // Writes back the angle and distance just read; keepFlags is true so that ints[0] and ints[8]
    // keep their values as well.
    SetLinkSettings(angle, distance, true);
    int h = -1;
    m_nLastError = m_engine->TM_DtmLink(ResolveLayer(layer), &h);
    if (m_nLastError == 0)
    {
        m_dtmLayers.insert(layer);
        m_noDtmLayers.erase(layer);
        return true;
    }
    Show(Kve::format_string("Could not link DTM layer %s", GetLayerName(ResolveLayer(layer)).c_str()), Kve::kMbOk);
    return false;
}

// Links the layer first to get a model handle, then finds the triangle under the point and the SET
// that owns each corner. With owners null only the elevation is wanted, and a point outside the
// model still returns true. Unlike GetDtmElevation, z receives the engine's value with
// kNoElevation left in place.
bool CTMProjectFile::GetDtmTriangleOwners(double x, double y, double* z, int layer, int owners[3])
{
    int h = -1;
    m_nLastError = m_engine->TM_DtmLink(ResolveLayer(layer), &h);
    if (m_nLastError != 0)
        return false;
    int a = 0, b = 0, c = 0, t = 0, inside = 0;
    double local = 0.0;
    m_nLastError = m_engine->TM_GetDtmElevation(h, x, y, &a, &b, &c, &t, &inside, z ? z : &local);
    if (m_nLastError != 0)
        return false;
    if (!owners)
        return true;
    if (!inside)
        return false;
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
    {
        int rec = 0;
        TMPointData point = {};
        // Corners are point numbers and must be turned into record numbers before the point can be
        // read. A corner without an owning SET fails the whole call, and owners may then be partly
        // filled.
        if (m_engine->TM_PtNum2PtRec(corners[k], &rec) != 0 || !GetPointXyz(rec, &point) || point.setrec <= 0)
            return false;
        owners[k] = point.setrec;
    }
    return true;
}

bool CTMProjectFile::GetDtmEdge(int layer, int arg, int* out)
{
    int points = 0, handle = -1, triangles = 0, has = 0;
    m_nLastError = m_engine->TM_CheckDtm(ResolveLayer(layer), &points, &handle, &triangles, &has);
    if (m_nLastError != 0 || has != 1)
        return false;
    // arg 0 gives the first count, 1 the model handle and any other value the last count.
    if (out)
        *out = arg == 0 ? points : arg == 1 ? handle : triangles;
    return true;
}

// Reads the current settings first so that fields not set here survive the write. The status left
// in m_nLastError is that of the write.
void CTMProjectFile::SetLinkSettings(double angleRad, double distance, bool keepFlags)
{
    LinkSettings links;
    m_nLastError = m_engine->TM_GetLinkSettings(&links);
    links.doubles[0] = angleRad;
    links.doubles[1] = distance;
    if (!keepFlags)
        links.ints[0] = links.ints[8] = 0;
    m_nLastError = m_engine->TM_SetLinkSettings(links);
}

int CTMProjectFile::GetLinkSettings(double* angle, double* distance)
{
    LinkSettings links;
    // The status is returned and not stored, so m_nLastError keeps the result of the previous
    // engine call.
    const int status = m_engine->TM_GetLinkSettings(&links);
    if (angle)
        *angle = links.doubles[0];
    if (distance)
        *distance = links.doubles[1];
    return status;
}

int CTMProjectFile::SetContourSettings(double c1, double c3)
{
    ContourSettings settings;
    TM_GetContourSettings(&settings);
    settings.doubles[0] = c1;
    settings.doubles[2] = c3;
    settings.ints[3] = 0;
    return TM_SetContourSettings(settings);
}

int CTMProjectFile::GetContourSettings(double* c1, double* c3)
{
    ContourSettings settings;
    const int status = TM_GetContourSettings(&settings);
    if (c1)
        *c1 = settings.doubles[0];
    if (c3)
        *c3 = settings.doubles[2];
    return status;
}

// Links the terrain with the given settings, clears out the old CONT layer, then contours into a
// fresh one. The link settings must be written before TM_DtmLink, and the contour settings before
// TM_GenerateContours.
bool CTMProjectFile::GenerateContours(int dtmLayer, double angleRad, double distance, double c1, double c3)
{
    SetLinkSettings(angleRad, distance, false);
    int layer = ResolveLayer(dtmLayer);
    int h = -1;
    m_nLastError = m_engine->TM_DtmLink(layer, &h);
    int contLayer = FindLayer("CONT");
    if (contLayer >= 0)
    {
        // The objects go first, kind by kind. If CONT is layer 0 it is only emptied, since that
        // layer is never deleted here.
        for (int kind = 0; kind <= 4; ++kind)
            m_engine->TM_DeleteObjectsOnLayer(kind, contLayer);
        if (contLayer != 0)
        {
            m_nLastError = m_engine->TM_DeleteLayer(contLayer);
            // Deleting a layer renumbers those above it, so the remembered sets, which hold layer
            // indices, have to be emptied.
            ResetLayers(-1);
            if (m_nLastError == 0 && contLayer < layer)
                --layer; // the layers above the deleted one moved down
        }
    }
    // This also makes CONT the current layer in m_nCurrentLayer, whether it is found or created.
    contLayer = FindOrCreateLayer("CONT");
    SetContourSettings(c1, c3);
    m_nLastError = m_engine->TM_GenerateContours(0, layer, contLayer, contLayer);
    return m_nLastError == 0;
}

bool CTMProjectFile::GetPolylineArea(int rec, double* area, double* length)
{
    int poly = 0;
    double start = 0.0;
    if (m_engine->TM_ComputePolysegRec(rec, 0, 0.0, &start, &poly) != 0)
        return false;
    double a = 0.0, l = 0.0;
    int n = 0;
    m_nLastError = m_engine->TM_AreaOfPolyseg(poly, &a, &l, &n);
    // The polyseg is a temporary engine object made for this measurement and is released before
    // the status is looked at, so a failed area call does not leave it behind.
    m_engine->TM_DeletePolyseg(poly);
    if (area)
        *area = a;
    if (length)
        *length = l;
    return m_nLastError == 0;
}

bool CTMProjectFile::PickObjects(double x, double y, int* count, int* nearest)
{
    // The search box follows the zoom: 1 percent of the visible range on each axis, so a view 500
    // units wide searches with a tolerance of 5.
    const double tolX = (m_viewWindow.xmax - m_viewWindow.xmin) * 0.01;
    const double tolY = (m_viewWindow.ymax - m_viewWindow.ymin) * 0.01;
    int n = 0, best = 0;
    m_nLastError = m_engine->TM_SearchObject(x, y, tolX, tolY, m_nView, &n, &best);
    if (count)
        *count = n;
    if (nearest)
        *nearest = best;
    return m_nLastError == 0 && n > 0;
}

bool CTMProjectFile::ProfileFromPline(int rec, TMProfileLine& line, bool clearFirst)
{
    int count = 0;
    double station = 0.0, elevation = 0.0;
    if (m_engine->TM_PlineGetHeader(rec, &count, &station, &elevation) != 0 || count < 1)
        return false;
    // Clearing waits until the header has been read, so an unreadable polyline leaves the points
    // already in the line alone.
    if (clearFirst)
        line.points.clear();
    for (int i = 1; i <= count; ++i)
    {
        sProfileAttr point = {rec, i, 0.0, 0.0};
        m_engine->TM_PlineGetCp(rec, i, &point.u, &point.v);
        line.points.push_back(point);
    }
    return true;
}

bool CTMProjectFile::ProfileFromRecords(TMProfileLine& line, int made, bool fromSelection, bool testFlag)
{
    bool ok = false;
    int read = 0;
    auto take = [&](int rec) {
        TMRecordInfo info = {};
        if (!GetRecordInfo(rec, &info) || info.type != kPline || (testFlag && !(info.flags & 0x80)))
            return;
        // Only the first polyline taken clears the line; later ones append to it. The record is
        // deleted once copied, and ok reflects the last polyline taken.
        ok = ProfileFromPline(rec, line, read == 0);
        m_engine->TM_DeleteRecs(rec);
        ++read;
    };
    if (fromSelection)
        for (int rec : MarkedRecords())
        {
            if (read >= made)
                break;
            take(rec);
        }
    else
        for (int rec = GetObjectCount(); rec >= 1 && read < made; --rec)
            take(rec);
    return ok;
}

bool CTMProjectFile::QuickProfile(TMProfileLine& line)
{
    int a = 0, n = 0;
    double d = 0.0;
    if (m_engine->TM_QuickProfile(0, "*", line.x1, line.y1, line.x2, line.y2, &a, &n, &d) < 0)
        return false;
    // A profile that crosses nothing counts as success and leaves the line's old points in place.
    return n == 0 || ProfileFromRecords(line, n, false, true);
}

bool CTMProjectFile::QuickProfileSelected(TMProfileLine& line)
{
    int a = 0, n = 0;
    double d = 0.0;
    if (m_engine->TM_QuickProfile(0, "*", line.x1, line.y1, line.x2, line.y2, &a, &n, &d) < 0)
        return false;
    if (n == 0)
        return true;
    // The selection goes by type alone, so the flag test in ProfileFromRecords still has to narrow
    // it down.
    m_engine->TM_SelectByType(kPline, 0, 3, 0);
    return ProfileFromRecords(line, n, true, true);
}

bool CTMProjectFile::QuickProfileMarked(TMProfileLine& line)
{
    m_engine->TM_ChangeRecStatus(3, 0, 0);
    int a = 0, n = 0;
    double d = 0.0;
    if (m_engine->TM_QuickProfile(0, "*", line.x1, line.y1, line.x2, line.y2, &a, &n, &d) < 0)
        return false;
    if (n == 0)
        return true;
    m_engine->TM_ChangeRecStatus(7, 0, 0);
    return ProfileFromRecords(line, n, true, false);
}

// Returns one entry per polyline instead of joining them into one line. An empty result stands for
// both a failed call and a profile that met nothing.
std::vector<TMProfileLine> CTMProjectFile::QuickProfileLines(double x1, double y1, double x2, double y2)
{
    std::vector<TMProfileLine> lines;
    m_engine->TM_ChangeRecStatus(3, 0, 0);
    int a = 0, n = 0;
    double d = 0.0;
    if (m_engine->TM_QuickProfile(0, "*", x1, y1, x2, y2, &a, &n, &d) < 0 || n == 0)
        return lines;
    m_engine->TM_ChangeRecStatus(7, 0, 0);
    for (int rec : MarkedRecords())
    {
        TMProfileLine line;
        line.x1 = x1, line.y1 = y1, line.x2 = x2, line.y2 = y2;
        if (!ProfileFromPline(rec, line, true))
            continue;
        m_engine->TM_DeleteRecs(rec);
        lines.push_back(std::move(line));
    }
    return lines;
}

void CTMProjectFile::RelinkDtmOfMovedSet(int set)
{
    // The engine's model is a snapshot of the points at link time: a layer that holds one
    // is triangulated again, or elevations would still come from where the SET used to lie.
    TMRecordInfo info = {};
    if (!GetRecordInfo(set, &info) || info.type != kSet)
        return;
    // The second test covers a model linked through -1, which is remembered under that key and not
    // under the real index.
    const bool linked = IsLayerDtmLinked(info.layer) || (info.layer == ResolveLayer(-1) && IsLayerDtmLinked(-1));
    if (linked)
        LinkDtmWithCurrentSettings(info.layer);
}
