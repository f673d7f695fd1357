/*
 * Gathers the records of a file collection into pings: a type-19 record opens a ping, and wanted
 * records that follow with the same keys join it. Next and ReadNext go through DeliverRaw to
 * Collect, which leaves the file cursor on the first record it did not handle. They then fill a
 * CPing at once, or give a LazyPing the shared raw memory to parse later. Options are evaluated
 * while a file's SharedFileInfo is built, so set them before iterating or call Reset after a
 * change. GetRecordInfo, RewriteCurrentPing and GetCurrentTransducer work on the ping delivered
 * last.
 */
#include "pointdata/ywd2/PingIterator.h"

#include "core/IArchive.h"
#include "core/LittleEndian.h"
#include "pointdata/IProgress.h"
#include "pointdata/genbin2/RecordModifier.h"
#include "pointdata/ywd2/AttributeCatalogue.h"
#include "pointdata/ywd2/AttributeStreamTable.h"
#include "pointdata/ywd2/CSystem.h"
#include "pointdata/ywd2/CTransducer.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/RefPositionIterator.h"
#include "pointdata/ywd2/SharedFileInfo.h"
#include "pointdata/ywd2/YWDFile.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <algorithm>
#include <map>

namespace Kve::YWD2
{

namespace
{

// Catalogue names an option implies.
const std::vector<const char*> kRawNames{"PositionRaw", "TravelTime"};
const std::vector<const char*> kTpuNames{"TPU"};
const std::vector<const char*> kLaunchNames{"LaunchAngle"};
const std::vector<const char*> kTransducerNames{"TransducerPosition"};
const std::vector<const char*> kNodeNames{"PositionMode", "Motion"};

bool HoldsAny(const std::vector<const Attribute*>& list, const std::vector<const char*>& names)
{
    for (const Attribute* a : list)
        for (const char* n : names)
            if (a && a->name == n)
                return true;
    return false;
}

void AppendUnique(std::vector<const Attribute*>& list, const Attribute* a)
{
    // Null is ignored, so a name the catalogue does not know simply adds nothing to the list.
    if (a && std::find(list.begin(), list.end(), a) == list.end())
        list.push_back(a);
}

void AppendNames(std::vector<const Attribute*>& list, const std::vector<const char*>& names)
{
    for (const char* n : names)
        AppendUnique(list, AttributeCatalogue::Get().Find(n));
}

// Gives each record type its bit in the mask that Collect compares with expectedMask; the values
// must agree with those set in MakeFileInfo. Type 23 has no bit, as the number of attribute
// records in a ping is not known beforehand.
std::uint32_t TypeBit(std::uint16_t type)
{
    switch (type)
    {
    case 19:
        return 1;
    case 21:
        return 2;
    case 20:
        return 4;
    case 22:
        return 8;
    default:
        return 0;
    }
}

// Opens the path as a collection of its own, separate from the one being iterated. No file, no
// meta-data record and an archive error all give null, and a partly read object is discarded.
std::unique_ptr<MetaData> ReadMetaDataOf(const std::string& path)
{
    YWDFileCollection c(path, true, 100);
    if (c.FileCount() == 0)
        return nullptr;
    auto m = std::make_unique<MetaData>();
    try
    {
        if (!c.Entry(0).file->ReadMetaData(*m))
            return nullptr;
    }
    catch (const IArchiveException&)
    {
        return nullptr;
    }
    return m;
}

} // namespace

// ---- YWDIterator ----

YWDIterator::YWDIterator(YWDFileCollection* c, IProgress* p) : collection(c), progress(p) {}

const std::vector<const Attribute*>& YWDIterator::DefaultAttributes()
{
    // Built on the first call and shared by all iterators afterwards.
    static const std::vector<const Attribute*> list = []
    {
        std::vector<const Attribute*> l;
        AppendNames(l, {"FileIndex", "FileOffset", "SystemId", "TransducerId", "PingId",
                        "PingNumber", "BeamId", "BeamIndex", "FootprintStatus", "Quality",
                        "Intensity", "PositionValidated", "Tide", "Time", "TransducerDepth",
                        "SoundVelocityUsedByEchoSounder"});
        return l;
    }();
    return list;
}

bool YWDIterator::Requested(const char* name) const
{
    return HoldsAny(attributes, {name});
}

void YWDIterator::RebuildEffectiveAttributes()
{
    // Starts afresh from the defaults, so names of an option that was switched off disappear. The
    // order is defaults, then option names, then requested attributes, each attribute once.
    effectiveAttributes = DefaultAttributes();
    if (readRaw)
        AppendNames(effectiveAttributes, kRawNames);
    if (readTpu)
        AppendNames(effectiveAttributes, kTpuNames);
    if (readLaunchAngles)
        AppendNames(effectiveAttributes, kLaunchNames);
    if (transducerPosition)
        AppendNames(effectiveAttributes, kTransducerNames);
    if (nodeInfo)
        AppendNames(effectiveAttributes, kNodeNames);
    for (const Attribute* a : attributes)
        AppendUnique(effectiveAttributes, a);
}

void YWDIterator::SetAttributes(const std::vector<const Attribute*>& list)
{
    // An option its own setter switched on survives a list change unless the
    // old list implied it too; one only the old list implied follows the new.
    auto follow = [&](bool& option, const std::vector<const char*>& names)
    { option = (option && !HoldsAny(attributes, names)) || HoldsAny(list, names); };
    // These calls must come before attributes is replaced, since they compare the old list with
    // the new one. If the old list held TravelTime and the new one is empty, readRaw goes off; if
    // the old list did not imply it, a readRaw that was on stays on.
    follow(readRaw, kRawNames);
    follow(readTpu, kTpuNames);
    follow(readLaunchAngles, kLaunchNames);
    follow(transducerPosition, kTransducerNames);
    follow(nodeInfo, kNodeNames);
    attributes = list;
    RebuildEffectiveAttributes();
}

void YWDIterator::SetOptions(bool raw, bool tpu, bool attach, bool launch,
                             const std::vector<const Attribute*>& list)
{
    // The flags are stored before SetAttributes, which adjusts them to the list and rebuilds the
    // effective attributes. A false flag still ends up on when the list names one of its
    // attributes.
    readRaw = raw;
    readTpu = tpu;
    readLaunchAngles = launch;
    SetAttributes(list);
    attachPings = attach;
}

void YWDIterator::SetNodeInfo(bool on)
{
    // Passing false does not switch the option off while the requested attributes include one of
    // its names.
    nodeInfo = on || HoldsAny(attributes, kNodeNames);
    RebuildEffectiveAttributes();
}

void YWDIterator::SetTransducerPosition(bool on)
{
    transducerPosition = on || HoldsAny(attributes, kTransducerNames);
    RebuildEffectiveAttributes();
}

// ---- LazyPing ----

bool LazyPing::LoadPing()
{
    if (!raw || raw->records.empty())
        return false;
    ping.reset();
    try
    {
        // Parsing is put off until here, so a damaged record shows up as a false result of this
        // call and not while iterating.
        ping.emplace(raw, attachPings != 0);
    }
    catch (const IArchiveException&)
    {
        ping.reset();
        return false;
    }
    // The lookup needs the time of the parsed ping, so it comes after the parsing.
    if (nodeInfo && raw->fileInfo)
        ping->AttachNode(PingIterator::NodeRecordFor(ping->timeSeconds, raw->systemKey,
                                                     raw->transducerKey, *raw->fileInfo));
    return true;
}

bool LazyPing::LoadView()
{
    // A view is offered from record version 7 on; an older ping has to go through LoadPing.
    if (!raw || raw->records.empty() || raw->records[0].header.version < 7)
        return false;
    view.reset();
    try
    {
        view.emplace(raw);
    }
    catch (const View::memory_range_error&)
    {
        view.reset();
        return false;
    }
    viewNode = nullptr;
    const std::span<const char> first = raw->records[0].Bytes();
    // The time is read straight from the payload: one byte precedes it and it takes 8, hence the
    // minimum of 9.
    if (nodeInfo && raw->fileInfo && first.size() >= 9)
        viewNode = PingIterator::NodeRecordFor(GetLE<double>(first.data(), 1), raw->systemKey,
                                               raw->transducerKey, *raw->fileInfo);
    view->node = viewNode;
    return true;
}

// ---- PingIterator ----

PingIterator::PingIterator(YWDFileCollection* c, IProgress* p)
    : PingRange(c, p), files(&c->GetFileList())
{
    // By default raw data and attached pings are on, while TPU, launch angles and node records are
    // off.
    SetOptions(true, false, true, false, {});
    SetNodeInfo(false);
}

PingIterator::~PingIterator() = default;

GenBin2::FileList* PingIterator::GetFileList() const
{
    return &collection->GetFileList();
}

bool PingIterator::Reset()
{
    // Dropping fileInfo makes the next Collect build it again with the options then in force. The
    // pool of raw pings is kept, as it holds memory and no iteration state.
    files.Reset();
    fileInfo.reset();
    current.reset();
    slotKeys.clear();
    started = false;
    atEnd = false;
    lastFraction = 0.0;
    lastPercent = 0;
    // False comes from the progress object; without one the result is true.
    return progress ? progress->Report(0.0, caption, message) : true;
}

bool PingIterator::Advance()
{
    atEnd = !files.Next();
    return !atEnd;
}

// Follows the keys to a transducer, the transducer to its node, and the time to a record of that
// node; a gap anywhere gives null. The result points into the tables of info and is valid only as
// long as those exist and do not change.
CYWDNodeData* PingIterator::NodeRecordFor(double seconds, std::int32_t systemKey,
                                          std::int32_t transducerKey, const SharedFileInfo& info)
{
    if (!info.metaData)
        return nullptr;
    const CSystem* system = info.metaData->FindSystem(systemKey);
    const CTransducer* transducer = system ? system->FindTransducer(transducerKey) : nullptr;
    CYWDNode* node =
        transducer ? info.nodes.FindNode(static_cast<std::int32_t>(transducer->nodeId)) : nullptr;
    if (!node)
        return nullptr;
    const std::int32_t i = node->IndexForTimeConst(seconds);
    if (i < 0 || static_cast<std::size_t>(i) >= node->records.size())
        return nullptr;
    return &node->records[static_cast<std::size_t>(i)];
}

bool PingIterator::LoadNodeTables(SharedFileInfo& info, const std::string& path)
{
    // Cleared first so that loading twice does not store each position twice.
    info.nodes.Clear();
    YWDFileCollection positions(path, true, 100);
    RefPositionIterator it(&positions, {}, false);
    if (!info.metaData)
        info.metaData = ReadMetaDataOf(path);
    if (!info.metaData)
        return false;
    it.Reset();
    std::map<std::int32_t, std::int32_t> refNodeOfVehicle;
    // Position records carry the id of an object, while the tables are keyed by node; this map
    // translates a vehicle id into its reference node.
    for (const CYWDVehicle& v : info.metaData->configuration.vehicles)
        refNodeOfVehicle[v.id] = v.refNodeId;
    CYWDNodeData record;
    while (it.Next(record))
    {
        const std::int32_t nodeId = refNodeOfVehicle[record.objectId];
        CYWDNode* node = info.nodes.FindNode(nodeId);
        if (!node)
        {
            CYWDNode empty;
            empty.nodeId = static_cast<std::uint32_t>(nodeId);
            info.nodes.AddNode(empty);
            // Searched again so that the data goes into the table's own node and not into the
            // local one.
            node = info.nodes.FindNode(nodeId);
        }
        if (node)
            node->AddNodeData(record);
    }
    return true;
}

std::shared_ptr<SharedFileInfo> PingIterator::MakeFileInfo(std::uint32_t fileIndex)
{
    GenBin2::FileList& list = collection->GetFileList();
    if (fileIndex >= static_cast<std::uint32_t>(list.Count()))
        return nullptr;
    GenBin2::File* file = list.Access(static_cast<std::int32_t>(fileIndex));
    auto info = std::make_shared<SharedFileInfo>();
    info->fileIndex = static_cast<std::int32_t>(fileIndex);
    // Without readable meta data the pings of the file come without node
    // records rather than not at all.
    if (nodeInfo)
        LoadNodeTables(*info, file->Path());
    if (!attributes.empty())
    {
        AttributeStreamTable table;
        table.ReadFromFile(*file);
        for (const AttributeStreamEntry* e : table.ListAll())
            if (std::find(attributes.begin(), attributes.end(), e->attribute) != attributes.end() &&
                e->slot <= file->Index().MaxSlot())
                info->slotAttributes[e->slot] = e->attribute;
    }
    const GenBin2::StreamIndex& index = file->Index();
    // Bit 1, the type-19 record, is always expected. Another bit is added only if its option is on
    // and the file has such a stream; otherwise Collect would wait for a record that does not
    // come. With raw data on and present, the mask is 1 | 4 = 5.
    info->expectedMask = 1;
    if (readTpu && index.FindFirstOfKind(2012))
        info->expectedMask |= 2;
    if (readRaw && index.FindFirstOfKind(2011))
        info->expectedMask |= 4;
    if (readLaunchAngles && index.FindFirstOfKind(2013))
        info->expectedMask |= 8;
    return info;
}

void PingIterator::KeysOfCurrent(std::int32_t& systemKey, std::int32_t& transducerKey,
                                 std::int32_t previous)
{
    const std::uint32_t slot = files.Header().slot;
    // Slot 0 has no stream entry to look up and stands for the keys 0 and 0.
    if (slot == 0)
    {
        systemKey = transducerKey = 0;
        return;
    }
    const SlotKeys k = KeysOfSlot(slot);
    if (k.found)
    {
        systemKey = k.systemKey;
        transducerKey = k.transducerKey;
    }
    else
    {
        // A slot missing from the index gets system -1 and keeps the previous transducer, so the
        // record does not match a held ping that has a real system key.
        systemKey = -1;
        transducerKey = previous;
    }
}

// Looked up once per slot of a file that is only read (its stream index
// stays as it is); every record asked the file's index before.
PingIterator::SlotKeys PingIterator::KeysOfSlot(std::uint32_t slot)
{
    if (files.FileIndex() == slotKeysFile && slot < slotKeys.size() && slotKeys[slot].known)
        return slotKeys[slot];
    return LookUpSlotKeys(slot);
}

PingIterator::SlotKeys PingIterator::LookUpSlotKeys(std::uint32_t slot)
{
    if (files.FileIndex() != slotKeysFile)
    {
        // Slot numbers belong to one file, so the cached keys are useless once the cursor enters
        // another.
        slotKeysFile = files.FileIndex();
        slotKeys.clear();
    }
    GenBin2::File* f =
        collection->GetFileList().Access(static_cast<std::int32_t>(files.FileIndex()));
    const GenBin2::StreamEntry* e =
        f ? f->FindStreamBySlot(static_cast<std::uint16_t>(slot)) : nullptr;
    SlotKeys k;
    // Marks a slot that was looked up, even without success, as opposed to one that resize below
    // merely made room for.
    k.known = true;
    k.found = e != nullptr;
    if (e)
    {
        k.systemKey = static_cast<std::int32_t>(e->key.part2);
        k.transducerKey = static_cast<std::int32_t>(e->key.part3);
    }
    // A file open for writing can gain streams, so its answers are not kept.
    if (f && f->GetMode() != GenBin2::File::Write)
    {
        if (slot >= slotKeys.size())
            slotKeys.resize(slot + 1);
        slotKeys[slot] = k;
    }
    return k;
}

std::shared_ptr<RawPingMemory> PingIterator::TakeRawPing()
{
    // Only the pool holds such a ping, and nothing can take a new reference
    // to it but the pool: reusing it cannot change what a caller sees.
    for (std::shared_ptr<RawPingMemory>& p : rawPool)
    {
        if (p.use_count() != 1)
            continue;
        // Payloads keep their size: the next read into one then only
        // overwrites bytes instead of zeroing them first.
        for (RawRecord& r : p->records)
            if (r.payload.capacity() != 0)
                sparePayloads.push_back(std::move(r.payload));
        p->records.clear();
        p->fileInfo.reset();
        p->beamStatus.clear();
        p->systemKey = p->transducerKey = 0;
        return p;
    }
    auto p = std::make_shared<RawPingMemory>();
    // A caller that keeps every ping (a list of lazy pings) gets fresh ones.
    constexpr std::size_t kPoolSize = 4;
    // With the pool full and all its pings in use, the new ping stays outside it and is freed with
    // its last user.
    if (rawPool.size() < kPoolSize)
        rawPool.push_back(p);
    return p;
}

std::vector<char> PingIterator::TakeSparePayload()
{
    if (sparePayloads.empty())
        return {};
    std::vector<char> b = std::move(sparePayloads.back());
    sparePayloads.pop_back();
    return b;
}

bool PingIterator::ReadRecord(RawPingMemory& ping)
{
    RawRecord r;
    r.fileIndex = static_cast<std::int32_t>(files.FileIndex());
    r.recordOffset = files.Offset();
    r.header = files.Header();
    // Lent bytes spare a copy. If the file does not lend them, the payload is read, and a spare
    // buffer is taken only after that read has succeeded.
    r.lent = files.LendPayload(r.lender);
    if (!r.lent)
    {
        if (!files.ReadPayload())
            return false;
        r.payload = TakeSparePayload();
        files.TakePayload(r.payload);
    }
    // Appended last, so a failed read leaves the ping unchanged.
    ping.records.push_back(std::move(r));
    return true;
}

std::shared_ptr<RawPingMemory> PingIterator::Collect()
{
    if (!fileInfo)
        fileInfo = MakeFileInfo(files.FileIndex());
    std::shared_ptr<RawPingMemory> ping = TakeRawPing();
    ping->fileInfo = fileInfo;
    std::uint32_t mask = 0;
    std::int32_t previousTransducer = 0;
    while (!atEnd)
    {
        std::int32_t systemKey = 0, transducerKey = 0;
        KeysOfCurrent(systemKey, transducerKey, previousTransducer);
        previousTransducer = transducerKey;
        const bool holds = !ping->records.empty();
        // Other keys end the ping. The cursor is not advanced, so this same record is the first
        // one the next call looks at.
        if (holds && (systemKey != ping->systemKey || transducerKey != ping->transducerKey))
            break;
        if (!fileInfo || fileInfo->fileIndex != static_cast<std::int32_t>(files.FileIndex()))
        {
            fileInfo = MakeFileInfo(files.FileIndex());
            // A ping keeps the info of the file it began in, even if the cursor has since moved on
            // to another.
            if (!holds)
                ping->fileInfo = fileInfo;
        }
        const GenBin2::RecordHeader& h = files.Header();
        bool wanted = false;
        switch (h.type)
        {
        case 19:
            wanted = true;
            break;
        case 20:
            wanted = readRaw;
            break;
        case 21:
            wanted = readTpu;
            break;
        case 22:
            wanted = readLaunchAngles;
            break;
        case 23:
            wanted = fileInfo && fileInfo->AttributeOfSlot(h.slot) != nullptr;
            break;
        default:
            break;
        }
        // A second type-19 record belongs to the next ping and is left for the next call.
        if (wanted && h.type == 19 && holds)
            break;
        // Until a type-19 record has been taken, the others are skipped, so leftovers of an
        // earlier ping do not start a new one. An empty systemFilter lets all systems through.
        const bool accept = wanted && (h.type == 19 || holds) &&
                            (systemFilter.empty() || systemFilter.count(systemKey) != 0);
        if (!accept || !ReadRecord(*ping))
        {
            // A record that cannot be read is passed over like an unwanted one, and the ping goes
            // on without it.
            atEnd = !files.SkipToNext();
            continue;
        }
        ping->systemKey = systemKey;
        ping->transducerKey = transducerKey;
        // Done before Advance, because h may refer to the cursor's own header.
        mask |= TypeBit(h.type);
        Advance();
        // Stops as soon as all expected parts are there, without looking at the next record. With
        // requested attributes this shortcut is off, and the ping lasts until new keys, a new
        // type-19 record or the end.
        if (fileInfo && mask == fileInfo->expectedMask && attributes.empty())
            break;
    }
    // Null means the end was reached without an acceptable record, for example when the filter
    // matches nothing.
    return ping->records.empty() ? nullptr : ping;
}

void PingIterator::ReportProgress()
{
    const auto total = static_cast<std::uint64_t>(std::max(files.Total(), 0));
    // The product is formed in 64 bits, as 50 million records times 100 already exceeds 32. A
    // total of 0 counts as 0 percent, and 57 of 200 gives 28, reported as 0.28.
    const std::uint64_t percent = total == 0 ? 0 : std::uint64_t{files.Delivered()} * 100 / total;
    // Reports only when the whole percentage changes, not for each ping.
    if (percent == lastPercent)
        return;
    lastPercent = static_cast<std::uint32_t>(percent);
    lastFraction = static_cast<double>(percent) * 0.01;
    if (progress)
        progress->Report(lastFraction, caption, message);
}

bool PingIterator::DeliverRaw()
{
    // The first record is fetched here; later calls find the cursor where Collect left it.
    if (!started)
    {
        started = true;
        Advance();
    }
    // Released before Collect so that TakeRawPing can reuse the memory if nobody else holds the
    // ping.
    current.reset();
    if (atEnd)
        return false;
    current = Collect();
    if (!current)
        return false;
    ReportProgress();
    return true;
}

void PingIterator::LoadInto(CPing& out)
{
    out.LoadFromRaw(current, attachPings);
    // The keys come from the raw ping and the time from the parsed one, so the node can be looked
    // up only after LoadFromRaw.
    if (nodeInfo && current->fileInfo)
        out.AttachNode(NodeRecordFor(out.timeSeconds, current->systemKey, current->transducerKey,
                                     *current->fileInfo));
}

bool PingIterator::Next(LazyPing& out)
{
    if (!DeliverRaw())
        return false;
    // The old ping, view and node pointer relate to the previous raw memory and go before that
    // memory is replaced. The options are copied, so a later change on the iterator does not
    // affect this ping.
    out.DropPing();
    out.DropView();
    out.viewNode = nullptr;
    out.raw = current;
    out.nodeInfo = nodeInfo;
    out.attachPings = attachPings;
    return true;
}

bool PingIterator::Next(CPing& out)
{
    if (!DeliverRaw())
        return false;
    LoadInto(out);
    return true;
}

bool PingIterator::Next(std::int32_t& systemKey, CPing& out)
{
    // Set first, so the caller finds -1 when there are no more pings.
    systemKey = -1;
    if (!DeliverRaw())
        return false;
    LoadInto(out);
    systemKey = out.GetSystemKey();
    return true;
}

bool PingIterator::ReadNext(std::int32_t& systemKey, std::int32_t& transducerKey, CPing& out)
{
    systemKey = transducerKey = -1;
    if (!DeliverRaw())
        return false;
    LoadInto(out);
    systemKey = out.GetSystemKey();
    transducerKey = out.GetTransducerKey();
    return true;
}

GenBin2::RecordInfo PingIterator::GetRecordInfo() const
{
    if (!current || current->records.empty())
        return {};
    // The first record is the type-19 one, as Collect accepts no other at the start of a ping.
    const RawRecord& r = current->records[0];
    GenBin2::RecordInfo info;
    info.fileIndex =
        static_cast<std::uint32_t>(current->fileInfo ? current->fileInfo->fileIndex : r.fileIndex);
    info.offset = r.recordOffset;
    info.header = r.header;
    return info;
}

// Puts the given ping in the place of the one delivered last, so call it before moving on. It
// returns false if nothing has been delivered or the file is not open for writing. The ping has no
// node record attached afterwards.
bool PingIterator::RewriteCurrentPing(CPing& ping)
{
    if (!current || current->records.empty())
        return false;
    GenBin2::RecordInfo info = GetRecordInfo();
    GenBin2::FileList& list = collection->GetFileList();
    if (static_cast<std::int32_t>(info.fileIndex) >= list.Count())
        return false;
    GenBin2::File* f = list.Access(static_cast<std::int32_t>(info.fileIndex));
    if (!f || !f->IsOpen() || f->GetMode() != GenBin2::File::Write)
        return false;
    ping.DetachNode();
    info.object = &ping;
    GenBin2::RecordModifier modifier;
    modifier.SetFiles(&list);
    return modifier.ModifyRecord(info, true);
}

const CTransducer* PingIterator::GetCurrentTransducer()
{
    if (!current || current->records.empty() || !current->fileInfo)
        return nullptr;
    SharedFileInfo& info = *current->fileInfo;
    // Read on first use and stored in the shared info, so later calls for pings that share it
    // reuse the result. The returned transducer lives in that meta data.
    if (!info.metaData)
    {
        GenBin2::FileList& list = collection->GetFileList();
        if (info.fileIndex < 0 || info.fileIndex >= list.Count())
            return nullptr;
        info.metaData = ReadMetaDataOf(list.Access(info.fileIndex)->Path());
        if (!info.metaData)
            return nullptr;
    }
    std::int32_t systemKey = 0, transducerKey = 0;
    const std::uint32_t slot = current->records[0].header.slot;
    if (slot != 0)
    {
        // The file of the ping itself is asked, not KeysOfSlot: that one uses the cursor's file,
        // and the cursor may already be in the next one.
        GenBin2::File* f = collection->GetFileList().Access(info.fileIndex);
        const GenBin2::StreamEntry* e =
            f ? f->FindStreamBySlot(static_cast<std::uint16_t>(slot)) : nullptr;
        if (!e)
            return nullptr;
        systemKey = static_cast<std::int32_t>(e->key.part2);
        transducerKey = static_cast<std::int32_t>(e->key.part3);
    }
    const CSystem* system = info.metaData->FindSystem(systemKey);
    return system ? system->FindTransducer(transducerKey) : nullptr;
}

} // namespace Kve::YWD2
