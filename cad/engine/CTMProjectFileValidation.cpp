// CTMProjectFile: the repair of SETs and points so that they agree, and
// the conversion of PLINEs into SETs.
#include "cad/engine/CTMProjectFile.h"

#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"

#include <algorithm>
#include <cstdlib>

using namespace Kve::TM;

void CTMProjectFile::ValidateSets()
{
    if (!m_bAttributesReady)
        return;
    std::vector<int> seen;
    std::vector<int> remove;
    m_nLastError = m_engine->TM_SelectByType(kSet, 0, 3, 0);
    for (int s : MarkedRecords())
    {
        seen.push_back(s);
        TMRecordInfo info = {};
        GetRecordInfo(s, &info);
        bool corrupted = false;
        for (int j = 1; j <= info.count; ++j)
        {
            int number = 0;
            int pointRec = 0;
            m_nLastError = m_engine->TM_GetSetPoint(s, j, &number);
            m_nLastError = m_engine->TM_PtNum2PtRec(std::abs(number), &pointRec);
            if (m_nLastError != 0)
            {
                Kve::ShowMessage(Kve::format_string("Corrupted SET record (%d) on layer %s detected\nCan not find "
                                                    "POINT (Cp %d/%d)\nSET will be removed",
                                                    s, GetLayerName(info.layer).c_str(), j, info.count),
                                 "", Kve::kMbOk);
                remove.push_back(s);
                corrupted = true;
                break;
            }
            TMPointAttr block = {};
            ReadPointAttr(pointRec, block);
            if (block.setrec != s)
            {
                block.setrec = s;
                WritePointAttr(pointRec, block);
            }
            TMRecordInfo pointInfo = {};
            if (GetRecordInfo(pointRec, &pointInfo) && pointInfo.layer != info.layer)
            {
                pointInfo.layer = info.layer;
                SetRecordInfo(pointRec, &pointInfo);
            }
        }
        if (corrupted || !IsClosed(s, true))
            continue;
        const int layer = info.layer;
        if (m_dtmLayers.count(layer))
            continue;
        if (!m_noDtmLayers.count(layer))
        {
            int a = 0, b = 0, c = 0, has = 0;
            const int status = m_engine->TM_CheckDtm(layer < 0 ? m_nCurrentLayer : layer, &a, &b, &c, &has);
            if (status == 0 && has == 1)
            {
                m_dtmLayers.insert(layer);
                continue;
            }
            m_noDtmLayers.insert(layer);
        }
        // The closing vertex becomes a point of its own with the values of
        // the first one; the shared reference at the end goes.
        TMPointData first = {};
        if (!GetPolylineVertex(s, &first, 1) || !InsertVertex(s, info.count + 1, false))
            continue;
        SetPolylineVertex(s, &first, info.count + 1);
        m_nLastError = m_engine->TM_SetDelPt(0, s, info.count, info.count);
    }
    for (int s : remove)
        m_nLastError = m_engine->TM_DeleteRecs(s);

    m_nLastError = m_engine->TM_SelectByType(kPoint, 0, 3, 0);
    std::size_t lastHit = 0;
    for (int p : MarkedRecords())
    {
        int number = 0;
        double x = 0.0, y = 0.0, z = 0.0;
        m_nLastError = m_engine->TM_PtRec2PtNum(p, &number);
        m_nLastError = m_engine->TM_GetPtXyz(number, &x, &y, &z);
        TMPointAttr block = {};
        ReadPointAttr(p, block);
        if (z == kNoElevation)
        {
            m_nLastError = m_engine->TM_PutPtXyz(number, x, y, 0.0);
            char name[81] = {};
            m_nLastError = m_engine->TM_GetRecName(p, 81, name);
            WritePointAttr(p, block);
        }
        if (block.setrec == 0)
            continue;
        auto hit = std::find(seen.begin() + static_cast<std::ptrdiff_t>(std::min(lastHit, seen.size())), seen.end(),
                             block.setrec);
        if (hit == seen.end())
        {
            hit = std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(std::min(lastHit, seen.size())),
                            block.setrec);
            if (hit == seen.begin() + static_cast<std::ptrdiff_t>(std::min(lastHit, seen.size())))
                hit = seen.end();
        }
        if (hit != seen.end())
            lastHit = static_cast<std::size_t>(hit - seen.begin());
        else
        {
            lastHit = 0;
            m_nLastError = m_engine->TM_DeleteRecs(p);
        }
    }

    m_nLastError = m_engine->TM_SelectByType(kSet, 0, 3, 0);
    for (int s : MarkedRecords())
    {
        TMLineAttr line = {};
        if (!ReadLineAttr(s, line) || line.kpscalefactor == 0.0)
        {
            ComputeChainage(s, 0.0, -1, -1, false);
            continue;
        }
        double begin = 0.0;
        m_nLastError = m_engine->TM_GetBegStation(s, &begin);
        if (m_nLastError == 0 && begin != 0.0)
            ComputeChainage(s, begin * 0.001, -1, -1, false);
    }
}

bool CTMProjectFile::ConvertToSet(int rec, int argument, bool toConvertedLayer, int* set)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info))
        return false;
    const std::string name = info.name;
    const int target = toConvertedLayer ? FindOrCreateLayer("CONVERTED PLINES") : info.layer;
    const bool locked = IsLayerLocked(info.layer);
    if (locked)
        SetLayerLocked(info.layer, false);
    m_nLastError = m_engine->TM_ChangeRecStatus(3, 0, 0);
    m_nLastError = m_engine->TM_ConvertRec(rec, kSet, argument, 0, target);
    const int status = m_nLastError;
    if (locked)
        SetLayerLocked(info.layer, true);
    m_nLastError = status;
    if (m_nLastError == 0)
    {
        m_engine->TM_ChangeRecStatus(7, 0, 0);
        for (int made : MarkedRecords())
        {
            TMRecordInfo madeInfo = {};
            if (GetRecordInfo(made, &madeInfo) && madeInfo.type == kSet)
            {
                SetRecordName(made, name);
                if (set)
                    *set = made;
            }
        }
        m_nLastError = status;
    }
    return m_nLastError == 0;
}
