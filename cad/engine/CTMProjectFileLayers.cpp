// CTMProjectFile: layers and units.
#include "cad/engine/CTMProjectFile.h"

#include "core/ISetupCombo.h"
#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"

#include <strings.h>

#include <cstring>

using namespace Kve::TM;

// Manages the engine's layers by index or name, together with the drawing's unit scale. The engine
// keeps the layers; m_nCurrentLayer mirrors its current one as an index and has to be set along
// with it. Properties travel in an array of nine words, of which this code uses 0 and 1 for the
// colours, 3 for the link flag, 4 for on and 5 for locked. Setters read the array first, so that
// words they do not know keep their values. Status goes to m_nLastError, and an index of -1 stands
// for no layer in search results.
int CTMProjectFile::GetLayerCount()
{
    int n = 0;
    m_nLastError = m_engine->TM_NumLayers(&n);
    return n;
}

std::string CTMProjectFile::GetLayerName(int layer)
{
    // Layer names have at most 16 characters; the extra byte keeps the text terminated. A failed
    // call gives an empty string.
    char name[17] = {};
    m_nLastError = m_engine->TM_GetLayerName(ResolveLayer(layer), name);
    return m_nLastError == 0 ? std::string(name) : std::string();
}

bool CTMProjectFile::SetLayerName(int layer, const std::string& name)
{
    m_nLastError = m_engine->TM_SetLayerName(layer, name.substr(0, 16).c_str());
    return m_nLastError == 0;
}

// Compares without regard to case and returns the first match, or -1.
int CTMProjectFile::FindLayer(const std::string& name)
{
    const int n = GetLayerCount();
    for (int i = 0; i < n; ++i)
        if (strcasecmp(GetLayerName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

int CTMProjectFile::FindOrCreateLayer(const std::string& name)
{
    // Cut before searching, because stored names are cut as well. With the full text, a name of 20
    // characters would never match the layer made from it earlier.
    const std::string cut = name.substr(0, 16);
    const int found = FindLayer(cut);
    if (found >= 0)
    {
        m_nCurrentLayer = found;
        return found;
    }
    // The engine writes the new layer's index straight into m_nCurrentLayer, so a created layer
    // becomes current here just as a found one does.
    m_nLastError = m_engine->TM_NewLayer(m_nNewLayerColour, m_nNewLayerColour2, 0, 1, 0, 1, 0, cut.c_str(),
                                         &m_nCurrentLayer);
    return m_nCurrentLayer;
}

void CTMProjectFile::SelectSurveyLinesLayer()
{
    FindOrCreateLayer("SURVEYLINES");
    // FindOrCreateLayer sets only the member for a layer that already exists, so the engine is
    // told separately and the index is then read back from it.
    m_nLastError = m_engine->TM_SetCurrentLayer("SURVEYLINES");
    if (m_nLastError == 0)
        m_nLastError = m_engine->TM_GetLayerIndex("SURVEYLINES", &m_nCurrentLayer);
}

int CTMProjectFile::SetCurrentLayerByName(const std::string& name)
{
    m_nLastError = m_engine->TM_SetCurrentLayer(name.c_str());
    if (m_nLastError != 0)
        return -1;
    m_nLastError = m_engine->TM_GetLayerIndex(name.c_str(), &m_nCurrentLayer);
    return m_nLastError == 0 ? m_nCurrentLayer : -1;
}

bool CTMProjectFile::SetCurrentLayer(int layer)
{
    // The engine selects its current layer by name, hence the lookup from the index.
    m_nLastError = m_engine->TM_SetCurrentLayer(GetLayerName(layer).c_str());
    if (m_nLastError != 0)
        return false;
    ClampCurrentLayer(layer);
    return true;
}

int CTMProjectFile::ClampCurrentLayer(int layer)
{
    const int n = GetLayerCount();
    // Keeps the index within the existing layers: with three layers 7 becomes 2, and -1 becomes 0.
    // With no layers at all it is 0.
    m_nCurrentLayer = std::max(0, std::min(layer, n - 1));
    return 0;
}

// To be called when layers have been renumbered. The mark and both terrain sets hold layer
// indices, which would then point at other layers.
void CTMProjectFile::ResetLayers(int layer)
{
    ClampCurrentLayer(layer);
    m_nLayerMark = -1;
    m_dtmLayers.clear();
    m_noDtmLayers.clear();
}

// The caller fills in info.layer and the rest is read from the engine. If the first call fails the
// structure is left as it was.
bool CTMProjectFile::GetLayerInfo(TMLayerInfo& info)
{
    double d1 = 0.0, d2 = 0.0;
    int w[9] = {};
    m_nLastError = m_engine->TM_GetLayerInfo(info.layer, &d1, &d2, w);
    if (m_nLastError != 0)
        return false;
    info.colour = w[0];
    info.colour2 = w[1];
    info.on = w[4] == 1;
    info.locked = w[5] == 1;
    int on = 0, isolated = -1;
    m_nLastError = m_engine->TM_GetLayerIsolate(&on, &isolated);
    // With isolation off or unreadable the comparison value is -1, which matches no real layer.
    info.isolated = (m_nLastError == 0 && on ? isolated : -1) == info.layer;
    info.current = info.layer == m_nCurrentLayer;
    int a = 0, b = 0, c = 0, has = 0;
    m_engine->TM_CheckDtm(info.layer, &a, &b, &c, &has);
    info.hasDtm = has == 1;
    std::snprintf(info.name, sizeof info.name, "%s", GetLayerName(info.layer).c_str());
    // The record count comes from a selection by layer name, so info.name must be filled in before
    // this. The call is therefore more than a plain read: it works through the engine's selection.
    m_engine->TM_SelectByLayer(info.name, 1983, 0, 3, 0);
    m_engine->TM_SelectFlagCount(0, 0, &info.recordCount);
    return true;
}

bool CTMProjectFile::SetLayerInfo(const TMLayerInfo& info)
{
    // strnlen limits the name to 16 characters and also copes with a field that is full and has no
    // terminator.
    m_nLastError = m_engine->TM_SetLayerName(info.layer, std::string(info.name, strnlen(info.name, 16)).c_str());
    if (m_nLastError != 0)
        return false;
    double d1 = 0.0, d2 = 0.0;
    int w[9] = {};
    // Read again for the two doubles and the words that TMLayerInfo does not carry; they are
    // written back unchanged.
    m_nLastError = m_engine->TM_GetLayerInfo(info.layer, &d1, &d2, w);
    w[0] = info.colour;
    w[1] = info.colour2;
    w[4] = info.on ? 1 : 0;
    w[5] = info.locked ? 1 : 0;
    w[7] = 0;
    m_nLastError = m_engine->TM_SetLayerInfo(d1, d2, info.layer, w);
    // Isolation is only switched on here. A cleared flag leaves it as it is, and ClearIsolation is
    // the way to end it.
    if (info.isolated)
        m_nLastError = m_engine->TM_SetLayerIsolate(1, info.layer);
    if (info.current)
    {
        // The name is fetched from the engine after the rename above, so the layer is found under
        // its new name.
        m_nLastError = m_engine->TM_SetCurrentLayer(GetLayerName(info.layer).c_str());
        if (m_nLastError == 0)
            m_nLastError = m_engine->TM_GetLayerIndex(GetLayerName(info.layer).c_str(), &m_nCurrentLayer);
    }
    return m_nLastError == 0;
}

// Only dtm may be null; the other pointers are written without a check. On failure none of them is
// touched.
bool CTMProjectFile::GetLayerState(int layer, int* colour, int* colour2, int* on, int* locked, int* isolated,
                                   int* current, int* dtm)
{
    TMLayerInfo info = {};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return false;
    *colour = info.colour;
    *colour2 = info.colour2;
    *on = info.on;
    *locked = info.locked;
    *isolated = info.isolated;
    *current = info.current;
    if (dtm)
        *dtm = info.hasDtm;
    return true;
}

int CTMProjectFile::GetLayerColour(int layer)
{
    TMLayerInfo info = {};
    info.layer = layer;
    GetLayerInfo(info);
    // The structure starts zeroed, so a layer that can not be read gives colour 0.
    return info.colour;
}

void CTMProjectFile::SetLayerColours(int layer, int colour, int colour2)
{
    TMLayerInfo info = {};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return;
    info.colour = colour;
    // A second colour of -1 means the same as the first.
    info.colour2 = colour2 == -1 ? colour : colour2;
    // Cleared so that SetLayerInfo does not isolate the layer or make it current again as a side
    // effect. Clearing them undoes neither state.
    info.isolated = info.current = 0;
    SetLayerInfo(info);
}

bool CTMProjectFile::SetLayerOn(int layer, bool on)
{
    TMLayerInfo info = {};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return false;
    info.on = on;
    info.isolated = info.current = 0;
    return SetLayerInfo(info);
}

bool CTMProjectFile::SetLayerLocked(int layer, bool locked)
{
    TMLayerInfo info = {};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return false;
    info.locked = locked;
    info.isolated = info.current = 0;
    return SetLayerInfo(info);
}

// Writes all properties in one call without touching the name, unlike SetLayerInfo, which always
// sets it.
bool CTMProjectFile::SetLayerProperties(int layer, int colour, int colour2, bool on, bool locked, bool isolate,
                                        bool makeCurrent)
{
    double d1 = 0.0, d2 = 0.0;
    int w[9] = {};
    m_nLastError = m_engine->TM_GetLayerInfo(layer, &d1, &d2, w);
    if (m_nLastError != 0)
        return false;
    w[0] = colour;
    w[1] = colour2;
    w[4] = on ? 1 : 0;
    w[5] = locked ? 1 : 0;
    w[7] = 0;
    m_nLastError = m_engine->TM_SetLayerInfo(d1, d2, layer, w);
    if (isolate)
        m_nLastError = m_engine->TM_SetLayerIsolate(1, layer);
    if (makeCurrent)
    {
        const std::string name = GetLayerName(layer);
        m_nLastError = m_engine->TM_SetCurrentLayer(name.c_str());
        m_nLastError = m_engine->TM_GetLayerIndex(name.c_str(), &m_nCurrentLayer);
    }
    return m_nLastError == 0;
}

namespace
{

// Shared by the tests below. The status is handed back through a pointer because a free function
// has no m_nLastError, and an unreadable layer counts as not set.
bool LayerWordIsOne(CTMEngine& engine, int layer, int word, int* status)
{
    double d1 = 0.0, d2 = 0.0;
    int w[9] = {};
    *status = engine.TM_GetLayerInfo(layer, &d1, &d2, w);
    return *status == 0 && w[word] == 1;
}

} // namespace

bool CTMProjectFile::IsLayerLocked(int layer)
{
    return LayerWordIsOne(*m_engine, layer, 5, &m_nLastError);
}

bool CTMProjectFile::IsLayerLinkFlagSet(int layer)
{
    return LayerWordIsOne(*m_engine, layer, 3, &m_nLastError);
}

bool CTMProjectFile::TestLayerWord8(int layer)
{
    // The array is counted from 0, so index 7 is the eighth word, the same one the setters write
    // as 0.
    return LayerWordIsOne(*m_engine, layer, 7, &m_nLastError);
}

bool CTMProjectFile::IsLayerShown(int layer)
{
    if (!LayerWordIsOne(*m_engine, layer, 4, &m_nLastError))
        return false;
    // While a layer is isolated the others are hidden even if they are switched on, so both
    // conditions must hold.
    const int isolated = GetIsolatedLayer();
    return isolated < 0 || isolated == layer;
}

void CTMProjectFile::SetLayerLinkFlag(int layer, bool on)
{
    double d1 = 0.0, d2 = 0.0;
    int w[9] = {};
    m_nLastError = m_engine->TM_GetLayerInfo(layer, &d1, &d2, w);
    if (m_nLastError != 0)
        return;
    w[3] = on ? 1 : 0;
    w[7] = 0;
    m_nLastError = m_engine->TM_SetLayerInfo(d1, d2, layer, w);
    // Setting the flag on a layer also sets ints[3] in the global link settings. Clearing it
    // leaves that value alone, as other layers may still have the flag.
    if (on)
    {
        LinkSettings links;
        m_nLastError = m_engine->TM_GetLinkSettings(&links);
        links.ints[3] = 1;
        m_nLastError = m_engine->TM_SetLinkSettings(links);
    }
}

void CTMProjectFile::ClearIsolation()
{
    m_nLastError = m_engine->TM_SetLayerIsolate(0, m_nCurrentLayer);
}

// Returns -1 when no layer is isolated or the state can not be read, so callers need only test for
// a negative value.
int CTMProjectFile::GetIsolatedLayer()
{
    int on = 0, layer = -1;
    m_nLastError = m_engine->TM_GetLayerIsolate(&on, &layer);
    return m_nLastError == 0 && on ? layer : -1;
}

void CTMProjectFile::SetNewLayerColours(int colour, int colour2)
{
    m_nNewLayerColour = colour;
    m_nNewLayerColour2 = colour2;
}

void CTMProjectFile::GetNewLayerColours(int* colour, int* colour2) const
{
    *colour = m_nNewLayerColour;
    *colour2 = m_nNewLayerColour2;
}

bool CTMProjectFile::DeleteLayer(int layer, bool ask)
{
    // Here -1 is refused and not resolved to a layer, since that could delete one the caller did
    // not name.
    if (layer == -1)
        return false;
    if (ask)
    {
        const std::string question =
            layer == 0 ? std::string("All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)")
                       : Kve::format_string("Layer %s will be deleted, inclusive all objects",
                                            GetLayerName(layer).c_str());
        // An answer of 2 returns true before anything is deleted, so true is no proof that the
        // layer is gone.
        if (Kve::ShowMessage(question, "", 0x1 | Kve::kMbIconWarning) == 2)
            return true;
    }
    // Objects of kinds 0 to 4 are removed before the layer itself. For layer 0 this is all that
    // happens.
    for (int kind = 0; kind <= 4; ++kind)
        m_engine->TM_DeleteObjectsOnLayer(kind, layer);
    if (layer > 0)
        m_nLastError = m_engine->TM_DeleteLayer(layer);
    if (ask && m_nLastError != 0)
        Kve::ShowMessage(Kve::format_string("Could not delete layer %s", GetLayerName(layer).c_str()), "",
                         Kve::kMbIconWarning);
    return m_nLastError == 0;
}

bool CTMProjectFile::DeleteLayerByName(const std::string& name, bool ask)
{
    const int layer = FindLayer(name);
    return layer >= 0 && DeleteLayer(layer, ask);
}

int CTMProjectFile::FillLayerComboBox(ISetupCombo& combo, bool skipLayer0)
{
    combo.ResetContent();
    // The index goes in with the name because the two can differ from the row: with layer 0
    // skipped, the first name added belongs to layer 1.
    for (int i = skipLayer0 ? 1 : 0; i < GetLayerCount(); ++i)
        combo.AddString(GetLayerName(i), i);
    return combo.GetCount();
}

int CTMProjectFile::FillLayerListBox(ISetupCombo& list, bool skipLayer0)
{
    // Redrawing is off while the list is refilled and must be turned on again before returning.
    list.SetRedraw(false);
    list.ResetContent();
    for (int i = skipLayer0 ? 1 : 0; i < GetLayerCount(); ++i)
    {
        int a = 0, b = 0, c = 0, has = 0;
        // Asks the engine for each layer instead of using the remembered sets, so the suffix shows
        // the present state.
        m_engine->TM_CheckDtm(i, &a, &b, &c, &has);
        list.AddString(GetLayerName(i) + (has == 1 ? " (linked)" : ""), i);
    }
    list.SetRedraw(true);
    return list.GetCount();
}

// Fills two parallel vectors: names[k] belongs to layer indexes[k]. Both are emptied first, so
// earlier contents are lost.
int CTMProjectFile::GetLayerList(std::vector<std::string>& names, std::vector<int>& indexes, bool skipLayer0)
{
    names.clear();
    indexes.clear();
    for (int i = skipLayer0 ? 1 : 0; i < GetLayerCount(); ++i)
    {
        names.push_back(GetLayerName(i));
        indexes.push_back(i);
    }
    return static_cast<int>(names.size());
}

double CTMProjectFile::GetUnitScale()
{
    UnitSettings units;
    m_nLastError = m_engine->TM_GetUnitSettings(&units);
    // A stored scale of zero or less is treated as 1.0, so callers can divide by the result.
    return units.doubles[0] > 0.0 ? units.doubles[0] : 1.0;
}

void CTMProjectFile::SetUnitScale(double scale)
{
    UnitSettings units;
    m_nLastError = m_engine->TM_GetUnitSettings(&units);
    units.doubles[0] = scale;
    // The integer code has to agree with the scale: exactly 1.0 stores 77 and any other value 69.
    units.ints[0] = scale == 1.0 ? 77 : 69;
    m_nLastError = m_engine->TM_SetUnitSettings(units);
}

std::string CTMProjectFile::GetUnitName()
{
    const double scale = GetUnitScale();
    if (scale == 1.0)
        return "Meters";
    // The comparisons are exact, with the foot accepted in three spellings. A scale that is merely
    // close, such as 0.30481, comes out as User-Defined.
    if (scale == 0.3048 || scale == 0.304800609601 || scale == 0.304800609601219)
        return "Feet";
    return "User-Defined";
}
