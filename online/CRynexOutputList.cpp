/*
 * Keeps a program's outputs in order, together with the definitions, buffers and caches their
 * evaluation draws on. Loading from the settings only creates outputs that know their layout path;
 * reloading then reads those layouts and drops each output whose layout cannot be read. Saving
 * writes a count and one numbered value per output, in the form that loading understands. The
 * outputs are owned here, while definitions and buffers are borrowed pointers that must outlive
 * their use.
 */
#include "online/CRynexOutputList.h"

#include "core/CCpuLoadMeter.h"
#include "core/FileNameOf.h"
#include "core/ISettingsProvider.h"
#include "core/StoredPathOnDisk.h"
#include "online/CSoundVelocityObs.h"
#include "core/PathText.h"
#include "layout/CRynexXmlShared.h"
#include "layout/LayoutFolders.h"
#include "online/ItemSystems.h"
#include "online/JsonGroups.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/HeaderRecordUpgrades.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace
{

// Pads to at least two digits: 7 gives "Msg_07", 123 gives "Msg_123". The 16 bytes hold the
// longest int with its sign and the closing zero.
std::string MessageValueName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "Msg_%02d", index);
    return name;
}

} // namespace

std::string FileNamePart(const std::string& path)
{
    return std::string(Kve::FileNameOf(path, "\\/"));
}

CRynexOutputList::CRynexOutputList()
{
    RemoveAll();
}

CRynexOutputList::~CRynexOutputList()
{
    RemoveAll();
}

void CRynexOutputList::RemoveAll()
{
    Clear();
    for (auto& output : outputs_)
        output->Reset();
    outputs_.clear();
    RawObs.RemoveAll();
    GpsTimeBuffer.reset();
    CpuLoad.reset();
    SoundVelocityObs.clear();
    EventSettingsBuffer.reset();
    // The templates go with their reader: the next evaluation reads them
    // again, whether or not the controller changed its event settings.
    EventTemplates.clear();
    eventTemplatesRead_ = false;
}

// The list keeps ownership. The pointer stays good while the list grows or is reordered, since
// only the owning pointers move, and ends with the output's removal.
CRynexEncode* CRynexOutputList::AddEncode()
{
    outputs_.push_back(std::make_unique<CRynexEncode>());
    return outputs_.back().get();
}

// Throws on an index outside the list instead of giving null; removing and swapping call it for
// that check alone.
CRynexEncode* CRynexOutputList::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("CRynexOutputList: invalid output index");
    return outputs_[static_cast<std::size_t>(index)].get();
}

void CRynexOutputList::RemoveEncode(int index)
{
    GetAt(index);
    outputs_.erase(outputs_.begin() + index);
}

void CRynexOutputList::SwapOutputs(int first, int second)
{
    GetAt(first);
    GetAt(second);
    std::swap(outputs_[static_cast<std::size_t>(first)], outputs_[static_cast<std::size_t>(second)]);
}

// Copies the outputs only. This list's caches are emptied, and its definitions and buffers have to
// be set separately.
void CRynexOutputList::CopyFrom(const CRynexOutputList& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& output : other.outputs_)
        AddEncode()->CopyFrom(*output);
}

void CRynexOutputList::SetDefinitions(CHdrList& headers, const CObjDefList& objectDefs,
                                      const CSysDefList& systemDefs, const CObsDefList& observationDefs,
                                      const CNodeDefList& nodeDefs, const CAdjDefList& adjustmentDefs,
                                      const CAnchorDefList& anchorDefs, const CEsDtmDefList& echosounderDefs)
{
    // The upgrades work on the caller's own header list, so they run before that list is handed on
    // to the raw observations.
    UpgradeRecords128(headers);
    UpgradePositionSystemRecords(headers);
    headerList = &headers;
    mutableHeaders_ = &headers;
    objects = &objectDefs;
    systems = &systemDefs;
    observations = &observationDefs;
    nodes = &nodeDefs;
    adjustments = &adjustmentDefs;
    anchors = &anchorDefs;
    echosounders = &echosounderDefs;
    RawObs.SetDefinitions(&headers, &systemDefs, &observationDefs, &nodeDefs);
}

void CRynexOutputList::SetIpcBuffers(CIpcBlockBuffer* adjustment, CIpcBlockBuffer* posFilter,
                                     CIpcBlockBuffer* fixGen, CIpcBlockBuffer* lineOffset,
                                     CIpcBlockBuffer* multibeamer, CIpcBlockBuffer* heightAiding,
                                     const std::vector<Kve::Event::CFiredEvent>* firedEvents)
{
    buffers[BufferAdjustment] = adjustment;
    buffers[BufferPositionFilter] = posFilter;
    buffers[BufferFixGeneration] = fixGen;
    buffers[BufferLineOffset] = lineOffset;
    buffers[BufferMultibeam] = multibeamer;
    buffers[BufferHeightAiding] = heightAiding;
    FiredEvents = firedEvents;
}

std::vector<std::string> CRynexOutputList::ReloadLayouts(int kind)
{
    std::vector<std::string> removed;
    std::vector<std::vector<std::string>> warnings;
    // Runs from the back so that erasing an output does not shift those still to be visited.
    // Removed paths are therefore inserted at the front, and the warnings are put back in list
    // order at the end.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        CRynexEncode& output = *outputs_[static_cast<std::size_t>(i)];
        // Loaded into a separate layout first, so the output's own is replaced only after a
        // successful read.
        CRynexXml loaded;
        loaded.SetTimeTriggerNote(TimeTriggerNote);
        const std::string path = output.Layout.header.GetFilePath();
        // The program decides what to tell: a box here would hold a window
        // program's close, and the output is gone either way.
        const bool read = !path.empty() && loaded.LoadQuietly(path, kind);
        warnings.push_back(loaded.GetLoadWarnings());
        if (read)
        {
            // These fields point at items the copy is about to replace. The list stays empty
            // afterwards, so it has to be rebuilt before the output is evaluated.
            output.Items.clear();
            output.JsonGroups.clear();
            output.Layout.CRynex::CopyFrom(loaded);
            // The copy brings the loaded header along; the path the output was known by is put
            // back.
            output.Layout.header.filePath = path;
        }
        else
        {
            removed.insert(removed.begin(), path);
            outputs_.erase(outputs_.begin() + i);
        }
    }
    LoadWarnings.clear();
    for (auto list = warnings.rbegin(); list != warnings.rend(); ++list)
        LoadWarnings.insert(LoadWarnings.end(), list->begin(), list->end());
    return removed;
}

void CRynexOutputList::ValidateItemSystems()
{
    if (!systems)
        return;
    // The leading :: picks the free function; without it the name would find this method.
    for (auto& output : outputs_)
        ::ValidateItemSystems(output->Layout, *systems, observations);
}

namespace
{

// The message indices below `count` whose value the provider holds, in
// order: a damaged count then costs no store look-up per number it claims.
std::vector<int> StoredMessageIndices(Kve::ISettingsProvider& settings, std::int32_t count)
{
    std::vector<int> indices;
    for (const std::string& name : settings.ValueNames())
    {
        // "Msg_" plus 2 to 10 digits, enough for the largest int. The digit test also keeps out
        // signs and blanks, which the number conversion would accept.
        if (name.size() < 6 || name.size() > 14 || !std::isdigit(static_cast<unsigned char>(name[4])))
            continue;
        const long long index = std::strtoll(name.c_str() + 4, nullptr, 10);
        // The name must be the one the look-up of that index matches.
        const std::string expected = index < count ? MessageValueName(static_cast<int>(index)) : std::string();
        // With a count of 12, "msg_07" gives 7, while "Msg_007" fails because index 7 is spelled
        // "Msg_07", and "Msg_12" fails against the empty name.
        if (std::equal(name.begin(), name.end(), expected.begin(), expected.end(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
            indices.push_back(static_cast<int>(index));
    }
    // The provider's name order need not be numeric, and names differing only in case give the
    // same index; each index is loaded once, in ascending order.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

} // namespace

void CRynexOutputList::LoadFromSettings(Kve::ISettingsProvider& settings, int layoutKind,
                                        const LayoutProject& project)
{
    // The present outputs go even when the settings hold none.
    RemoveAll();
    const std::string folder = GetLayoutFolder(layoutKind, project);
    std::int32_t count = 0;
    if (!settings.ReadInt("Msg Count", count))
        count = 0;
    for (const int i : StoredMessageIndices(settings, count))
    {
        std::string text;
        // An entry that cannot be read is passed over, so the outputs after it move up and an
        // output's position may differ from its stored number.
        if (!settings.ReadString(MessageValueName(i), text))
            continue;
        std::string path;
        // A quoted entry is a full path, taken from between the quotes. Anything else, an unclosed
        // quote included, is a name within the layout folder.
        const std::size_t open = text.find('"');
        const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close != std::string::npos)
            path = text.substr(open + 1, close - open - 1);
        else
            path = Kve::JoinPath(folder, text);
        // Entries stored on Windows name their folders with backslashes, in
        // 8-bit text; the path is the disk's from here on.
        AddEncode()->Layout.header.filePath = Kve::StoredPathOnDisk(LayoutXml::LocalPath(path));
    }
}

// Stores bare names whatever folder the layouts came from, so loading looks for them all in its
// layout folder. The other overload keeps foreign paths.
void CRynexOutputList::SaveToSettings(Kve::ISettingsProvider& settings) const
{
    settings.WriteInt("Msg Count", GetSize());
    for (int i = 0; i < GetSize(); ++i)
        settings.WriteString(MessageValueName(i), FileNamePart(outputs_[static_cast<std::size_t>(i)]->Layout.header.GetFilePath()));
}

void CRynexOutputList::SaveToSettings(Kve::ISettingsProvider& settings, int layoutKind,
                                      const LayoutProject& project) const
{
    namespace fs = std::filesystem;
    // (the folder as the disk names it, as the layouts' paths are)
    const fs::path folder = (fs::path(Kve::StoredPathOnDisk(GetLayoutFolder(layoutKind, project))) / "").lexically_normal();
    // Values left from a longer earlier list are not removed here; the count keeps loading from
    // taking them up.
    settings.WriteInt("Msg Count", GetSize());
    for (int i = 0; i < GetSize(); ++i)
    {
        const std::string path = outputs_[static_cast<std::size_t>(i)]->Layout.header.GetFilePath();
        // Both sides end in a separator before they are compared, so "a/b" and "a/b/" count as the
        // same folder. The comparison is of text alone: a link to the folder counts as another
        // one.
        const fs::path parent = fs::path(path).parent_path();
        // A bare name is looked up in the folder at the next start: a layout
        // opened from anywhere else would not be found there.
        const bool inFolder = parent.empty() || (parent / "").lexically_normal() == folder;
        // The quotes are what tells loading to take the path as it stands instead of joining it to
        // the folder.
        settings.WriteString(MessageValueName(i), inFolder ? FileNamePart(path) : "\"" + path + "\"");
    }
}


