// Layers and selection marks of the engine.
#include "cad/engine/TMEngine.h"

#include <strings.h>

#include <cstring>

namespace Kve::TM
{

namespace
{

int FindLayerIndex(const ProjectData& data, const char* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < data.layers.size(); ++i)
        if (strcasecmp(data.layers[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string LayerName(const char* name)
{
    return std::string(name, strnlen(name, 16));
}

} // namespace

int CTMEngine::TM_NumLayers(int* count)
{
    *count = static_cast<int>(m_data.layers.size());
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_GetLayerName(int layer, char name[17])
{
    name[0] = '\0';
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    std::snprintf(name, 17, "%s", m_data.layers[static_cast<std::size_t>(layer)].name.c_str());
    return kOk;
}

int CTMEngine::TM_SetLayerName(int layer, const char* name)
{
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    const std::string text = LayerName(name);
    const int other = FindLayerIndex(m_data, text.c_str());
    if (text.empty() || (other >= 0 && other != layer))
        return Fail(kBadArgument, "layer name \"" + text + "\" is empty or used");
    m_data.layers[static_cast<std::size_t>(layer)].name = text;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_NewLayer(int colour, int colour2, int w3, int on, int locked, int w7, int w9, const char* name,
                           int* layer)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    const std::string text = LayerName(name);
    if (text.empty() || FindLayerIndex(m_data, text.c_str()) >= 0)
        return Fail(kBadArgument, "layer name \"" + text + "\" is empty or used");
    if (static_cast<int>(m_data.layers.size()) >= m_data.maxObjects[2])
        return Fail(kLimit, "too many layers");
    Layer l;
    l.name = text;
    const int words[9] = {colour, colour2, w3, 0, on, locked, w7, 0, w9};
    std::copy(std::begin(words), std::end(words), l.words);
    m_data.layers.push_back(l);
    *layer = static_cast<int>(m_data.layers.size()) - 1;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_SetCurrentLayer(const char* name)
{
    const int index = FindLayerIndex(m_data, name);
    if (index < 0)
        return Fail(kNotFound, std::string("no layer ") + (name ? name : ""));
    m_data.currentLayer = index;
    return kOk;
}

int CTMEngine::TM_GetLayerIndex(const char* name, int* layer)
{
    const int index = FindLayerIndex(m_data, name);
    if (index < 0)
        return Fail(kNotFound, std::string("no layer ") + (name ? name : ""));
    *layer = index;
    return kOk;
}

int CTMEngine::TM_GetLayerInfo(int layer, double* d1, double* d2, int words[9])
{
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    const Layer& l = m_data.layers[static_cast<std::size_t>(layer)];
    *d1 = l.d1;
    *d2 = l.d2;
    std::copy(std::begin(l.words), std::end(l.words), words);
    return kOk;
}

int CTMEngine::TM_SetLayerInfo(double d1, double d2, int layer, const int words[9])
{
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    Layer& l = m_data.layers[static_cast<std::size_t>(layer)];
    l.d1 = d1;
    l.d2 = d2;
    std::copy(words, words + 9, l.words);
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_SetLayerIsolate(int on, int layer)
{
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    m_data.isolatedLayer = on ? layer : -1;
    return kOk;
}

int CTMEngine::TM_GetLayerIsolate(int* on, int* layer)
{
    *on = m_data.isolatedLayer >= 0 ? 1 : 0;
    *layer = m_data.isolatedLayer;
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_DeleteObjectsOnLayer(int kind, int layer)
{
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    for (std::size_t i = 0; i < m_data.records.size(); ++i)
    {
        const Record& r = m_data.records[i];
        if (r.type == kDeleted || r.layer != layer)
            continue;
        const int k = r.type == kPoint ? 0 : (r.type == kPline || r.type == kSet) ? 1 : r.type == kText ? 2
                      : r.type == kBlock ? 3 : 4;
        if (k == kind)
            TM_DeleteRecs(static_cast<int>(i + 1));
    }
    return kOk;
}

int CTMEngine::TM_DeleteLayer(int layer)
{
    if (layer <= 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "layer " + std::to_string(layer) + " cannot be deleted");
    for (int kind = 0; kind <= 4; ++kind)
        TM_DeleteObjectsOnLayer(kind, layer);
    for (Record& r : m_data.records)
        if (r.type != kDeleted && r.layer > layer)
            --r.layer;
    m_data.layers.erase(m_data.layers.begin() + layer);
    std::map<int, TMDtm> dtms; // the models move down with their layers
    for (auto& [l, dtm] : m_dtms)
        if (l != layer)
            dtms.emplace(l > layer ? l - 1 : l, std::move(dtm));
    m_dtms = std::move(dtms);
    for (auto it = m_dtmHandles.begin(); it != m_dtmHandles.end();)
    {
        if (it->second == layer)
        {
            it = m_dtmHandles.erase(it);
            continue;
        }
        if (it->second > layer)
            --it->second;
        ++it;
    }
    if (m_data.currentLayer >= layer)
        m_data.currentLayer = std::max(0, m_data.currentLayer - 1);
    if (m_data.isolatedLayer == layer)
        m_data.isolatedLayer = -1;
    else if (m_data.isolatedLayer > layer)
        --m_data.isolatedLayer;
    MarkEdited();
    return Succeed();
}

bool CTMEngine::Matches(const Record& r, int mask) const
{
    return r.type != kDeleted && r.type < 31 && (mask & (1 << r.type)) != 0;
}

void CTMEngine::Mark(int mode, const std::function<bool(const Record&)>& match)
{
    for (Record& r : m_data.records)
    {
        const bool hit = r.type != kDeleted && match(r);
        r.marked = mode == 3 ? hit : (r.marked && hit);
    }
}

int CTMEngine::TM_SelectByType(int type, int /*unused*/, int mode, int /*unused2*/)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    Mark(mode, [type](const Record& r) { return r.type == type; });
    return kOk;
}

int CTMEngine::TM_SelectByLayer(const char* layerName, int mask, int /*unused*/, int mode, int /*unused2*/)
{
    const int layer = FindLayerIndex(m_data, layerName);
    if (layer < 0)
    {
        Mark(mode, [](const Record&) { return false; });
        return Fail(kNotFound, std::string("no layer ") + (layerName ? layerName : ""));
    }
    Mark(mode, [&](const Record& r) { return r.layer == layer && Matches(r, mask); });
    return kOk;
}

int CTMEngine::TM_SelectByView(int /*view*/, int mask, int /*unused*/, int mode, int /*unused2*/)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    Mark(mode, [&](const Record& r) { return Matches(r, mask); });
    return kOk;
}

int CTMEngine::TM_SelectFlagCount(int /*unused*/, int /*unused2*/, int* count)
{
    *count = 0;
    for (const Record& r : m_data.records)
        *count += r.type != kDeleted && r.marked;
    return kOk;
}

int CTMEngine::TM_Search4SelectRec(int /*unused*/, int /*unused2*/, int start, int /*unused3*/, int* rec)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 1)) - 1; i < m_data.records.size(); ++i)
        if (m_data.records[i].type != kDeleted && m_data.records[i].marked)
        {
            *rec = static_cast<int>(i + 1);
            return kOk;
        }
    return kNotFound;
}

int CTMEngine::TM_ChangeRecStatus(int status, int /*unused*/, int /*unused2*/)
{
    if (status == 3)
        m_statusMark = static_cast<int>(m_data.records.size());
    else if (status == 7)
    {
        const std::size_t from = m_statusMark < 0 ? m_data.records.size() : static_cast<std::size_t>(m_statusMark);
        for (std::size_t i = 0; i < m_data.records.size(); ++i)
            m_data.records[i].marked = i >= from && m_data.records[i].type != kDeleted;
        m_statusMark = -1;
    }
    else
        return Fail(kBadArgument, "unknown record status " + std::to_string(status));
    return kOk;
}

} // namespace Kve::TM
