// CTMProjectFile: record lists (arrays, combo boxes, list boxes, list
// controls) and object summaries.
#include "cad/engine/CTMProjectFile.h"

#include "cad/engine/IRecordListCtrl.h"
#include "core/ISetupCombo.h"
#include "core/StringUtilities.h"

#include <cstdio>
#include <cstring>

using namespace Kve::TM;

namespace
{

// The kinds -1 and -3 filter differently in each kind of list.
enum ListControl
{
    kArrayOrCombo = 0,
    kListBox = 1,
    kListCtrl = 2,
};

} // namespace

bool CTMProjectFile::ListsRecord(int rec, int kind, int control, bool showUnnamed, std::string* name, int* layer)
{
    TMRecordInfo info = {};
    int segments = 0;
    if (!GetSegmentCount(rec, &info, &segments))
        return false;
    bool match = true;
    switch (kind)
    {
    case 0:
    {
        TMPointData point = {};
        match = info.type == kPoint && GetPointXyz(rec, &point) && point.setrec == 0;
        break;
    }
    case 1: match = info.type == kSet && segments == 1; break;
    case 2: match = info.type == kSet && segments >= 2; break;
    case -1: match = control == kListCtrl || info.type == kSet; break;
    case -3:
        match = control != kArrayOrCombo || (info.type == kSet && segments > 1 && IsClosed(rec, false));
        break;
    default: break;
    }
    if (!match)
        return false;
    *layer = info.layer;
    if (info.name[0] != '\0')
        *name = info.name;
    else if (showUnnamed)
        *name = Kve::format_string("noname (layer=%s) (rec=%4d)", GetLayerName(info.layer).c_str(), rec);
    else
        return false;
    return true;
}

int CTMProjectFile::ListRecords(std::vector<std::string>* names, std::vector<int>* recs, int kind, bool showUnnamed)
{
    names->clear();
    recs->clear();
    std::string name;
    int layer = 0;
    for (int rec = 1; rec <= GetObjectCount(); ++rec) // the count is read again on every pass
        if (ListsRecord(rec, kind, kArrayOrCombo, showUnnamed, &name, &layer))
        {
            names->push_back(name);
            recs->push_back(rec);
        }
    return static_cast<int>(names->size());
}

int CTMProjectFile::FillRecordCombo(ISetupCombo& combo, int kind, bool showUnnamed)
{
    combo.ResetContent();
    std::vector<std::string> names;
    std::vector<int> recs;
    ListRecords(&names, &recs, kind, showUnnamed);
    for (std::size_t i = 0; i < names.size(); ++i)
        combo.AddString(names[i], recs[i]);
    if (names.empty())
        combo.SetCurSel(combo.AddString(" No " + GetLineKindName(kind == -1 ? 2 : kind) + " found", 0));
    combo.EnableWindow(!names.empty());
    return static_cast<int>(names.size());
}

int CTMProjectFile::FillRecordList(ISetupCombo& list, int kind, bool showUnnamed)
{
    list.SetRedraw(false);
    list.ResetContent();
    std::string name;
    int layer = 0, added = 0;
    for (int rec = 1; rec <= GetObjectCount(); ++rec)
        if (ListsRecord(rec, kind, kListBox, showUnnamed, &name, &layer))
        {
            list.AddString(name, rec);
            ++added;
        }
    if (added == 0)
        list.SetCurSel(list.AddString(" No " + GetLineKindName(kind == -1 ? 2 : kind) + " found", 0));
    list.EnableWindow(added > 0);
    list.SetRedraw(true);
    return list.GetCount();
}

int CTMProjectFile::FillRecordListCtrl(IRecordListCtrl& list, int kind, bool withLayer, bool showUnnamed)
{
    list.SetFullRowSelect();
    list.DeleteColumn(1);
    list.DeleteColumn(0);
    const int w = withLayer ? list.ClientWidth() / 2 : list.ClientWidth();
    list.InsertColumn(0, GetLineKindName(kind), static_cast<int>(1.2 * w));
    if (withLayer)
        list.InsertColumn(1, "Layer", static_cast<int>(0.7 * w));
    list.DeleteAllItems();
    std::string name;
    int layer = 0;
    for (int rec = 1; rec <= GetObjectCount(); ++rec)
        if (ListsRecord(rec, kind, kListCtrl, showUnnamed, &name, &layer))
        {
            const int item = list.InsertItem(name, rec);
            if (withLayer)
                list.SetItemText(item, 1, GetLayerName(layer));
        }
    list.EnableWindow(list.GetItemCount() > 0);
    return list.GetItemCount();
}

bool CTMProjectFile::GetObjectSummary(int rec, TMObjectSummary* out)
{
    std::memset(out, 0, sizeof *out);
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info))
        return false;
    std::snprintf(out->projectFile, sizeof out->projectFile, "%s", m_szPath.c_str());
    std::snprintf(out->name, sizeof out->name, "%s", info.name);
    out->vertexCount = info.count;
    out->colour = info.colour;
    out->rec = rec;
    if (info.type == kPoint)
    {
        TMPointData p = {};
        const bool ok = GetPointXyz(rec, &p);
        out->shape = 0;
        out->pointFlag = -1;
        out->x1 = out->x2 = p.x;
        out->y1 = out->y2 = p.y;
        out->attr1 = p.attr1;
        out->attr2 = p.attr2;
        out->radius = p.radius1;
        out->kp1 = out->kp2 = p.kp;
        return ok;
    }
    if (info.type == kSet)
    {
        int segments = 0;
        GetSegmentCount(rec, &info, &segments);
        TMSegment s = {};
        const bool ok = GetSetSegment(rec, &s, 1);
        out->shape = segments == 1 ? 1 : 2;
        out->pointFlag = 0;
        out->x1 = s.x1, out->y1 = s.y1, out->x2 = s.x2, out->y2 = s.y2;
        out->attr1 = s.attr1;
        out->attr2 = s.attr2;
        out->radius = s.radius;
        out->kp1 = s.kp1;
        out->kp2 = s.kp2;
        return ok;
    }
    return false;
}
