/*
 * Gives typed access to the records of a survey file kept in a GenBin2 container. A stream is
 * addressed by a key of kind and two ids, and an object is read or written with the record type
 * number that fits its class. Data held once per file goes through ReadSingle and WriteSingle,
 * while history, fixes, node data and pings are appended to streams of many records. A ping is
 * spread over several streams with the same system and transducer ids. The table attributes_ links
 * attributes to their streams; Open fills it, AppendFirstAttributes extends it and Close empties
 * it.
 */
#include "pointdata/ywd2/YWDFile.h"

#include "core/IArchive.h"
#include "geometry/CSurveyLine.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/FileInfo.h"
#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/SystemExtents.h"

namespace Kve::YWD2
{

namespace
{

using GenBin2::StreamKey;

// The first number is the stream kind. The two ids stay zero because these streams belong to the
// file as a whole, not to a system or node.
constexpr StreamKey kMeta{1000, 0, 0}, kExtents{1005, 0, 0}, kHistory{1010, 0, 0},
    kLine{1020, 0, 0}, kCoverage{1025, 0, 0}, kFixes{2000, 0, 0};

StreamKey Key(std::uint32_t kind, std::int32_t a, std::int32_t b)
{
    return {kind, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
}

} // namespace

YWDFile::YWDFile(bool mapped)
    : file_(&format_, mapped ? GenBin2::File::IoMapped : GenBin2::File::IoFStream),
      attributes_(std::make_unique<AttributeStreamTable>())
{
}

YWDFile::~YWDFile()
{
    if (IsOpen())
        Close();
}

// A file that is already open is closed first, even when the mode then turns out to be unknown and
// the call returns false.
bool YWDFile::Open(const std::string& path, int mode)
{
    if (IsOpen())
        Close();
    bool ok = false;
    switch (mode)
    {
    case ReadOnly:
        ok = file_.Open(path, GenBin2::File::Read, false);
        break;
    case Append:
        ok = file_.Open(path, GenBin2::File::Write, false);
        break;
    case Create:
        ok = file_.Open(path, GenBin2::File::Write, true);
        break;
    default:
        return false;
    }
    attributes_->ReadFromFile(file_);
    return ok;
}

// The table holds slot numbers of this one file, which mean nothing in another, so it is emptied
// together with the file.
void YWDFile::Close()
{
    attributes_->Clear();
    file_.Close();
}

// The object travels as an untyped pointer, so the compiler cannot check that it fits the type
// number: each caller must pair the two correctly. An IArchiveException is not caught here and
// reaches the caller.
bool YWDFile::ReadSingle(void* object, std::uint32_t kind, std::uint16_t type)
{
    return IsOpen() && file_.ReadFirstObject(object, nullptr, {kind, 0, 0}, type);
}

bool YWDFile::WriteSingle(const void* object, std::uint32_t kind, std::uint16_t type,
                          std::uint8_t version)
{
    return IsOpen() && file_.WriteObject({kind, 0, 0}, type, version, object);
}

bool YWDFile::ReadMetaData(MetaData& m)
{
    return ReadSingle(&m, kMeta.part1, 11);
}
bool YWDFile::WriteMetaData(const MetaData& m)
{
    return WriteSingle(&m, kMeta.part1, 11, 1);
}
bool YWDFile::ReadExtents(SystemExtentsContainer& e)
{
    return ReadSingle(&e, kExtents.part1, 12);
}
bool YWDFile::WriteExtents(const SystemExtentsContainer& e)
{
    return WriteSingle(&e, kExtents.part1, 12, 2);
}
bool YWDFile::HasExtents() const
{
    return file_.FindStream(kExtents) != nullptr;
}
bool YWDFile::ReadSurveyLine(CSurveyLine& line)
{
    return ReadSingle(&line, kLine.part1, 16);
}
bool YWDFile::WriteSurveyLine(const CSurveyLine& line)
{
    return WriteSingle(&line, kLine.part1, 16, 5);
}
bool YWDFile::ReadCoverage(CYWDCoverageContainer& c)
{
    return ReadSingle(&c, kCoverage.part1, 17);
}
bool YWDFile::WriteCoverage(const CYWDCoverageContainer& c)
{
    return WriteSingle(&c, kCoverage.part1, 17, 2);
}
bool YWDFile::HasCoverage() const
{
    return file_.FindStream(kCoverage) != nullptr;
}
bool YWDFile::ReadSpatialIndex(SpatialIndex& index)
{
    return ReadSingle(&index, 1035, 18);
}
bool YWDFile::WriteSpatialIndex(const SpatialIndex& index)
{
    return WriteSingle(&index, 1035, 18, 1);
}
bool YWDFile::HasHistory() const
{
    return file_.FindStream(kHistory) != nullptr;
}

// On a closed file the list is left as it was; otherwise it is emptied first. True means that the
// stream was walked, not that items were found: the list may be empty.
bool YWDFile::ReadHistory(CHistory& history)
{
    if (!IsOpen())
        return false;
    history.items.clear();
    GenBin2::FileList list(&file_);
    GenBin2::CFileIteratorStream it(&list, kHistory.part1, 0, 0);
    while (it.Next())
    {
        CHistoryItem item;
        try
        {
            if (it.ReadObject(&item, 15))
                history.items.push_back(item);
        }
        catch (const IArchiveException&)
        {
            // An item that does not decode is skipped; the others still count.
        }
    }
    return true;
}

// Item i overwrites record i of the stream, so the list must hold the items in record order with
// none left out. The loop stops at the first failed write, and the items before it stay written.
bool YWDFile::UpdateHistory(const CHistory& history)
{
    if (!IsOpen())
        return false;
    GenBin2::StreamRecords list;
    file_.ListStreamRecords(kHistory, &list);
    for (std::size_t i = 0; i < history.items.size(); ++i)
        if (!file_.WriteObjectAt(list, static_cast<std::uint32_t>(i), 15, 3, &history.items[i]))
            return false;
    return true;
}

bool YWDFile::AppendHistoryItem(const CHistoryItem& item)
{
    return IsOpen() && file_.AppendObject(kHistory, 15, 3, &item);
}

bool YWDFile::ReadFirstHistoryItem(CHistoryItem& item)
{
    return file_.ReadFirstObject(&item, nullptr, kHistory, 15);
}

// Tries the first item alone, so that the whole history need not be decoded when that item has
// action 1. An item that does not decode counts as no match. On false, start and end are not
// touched.
bool YWDFile::GetRecordingTimes(CKVETime& start, CKVETime& end)
{
    CHistoryItem first;
    bool firstRead = false;
    try
    {
        firstRead = ReadFirstHistoryItem(first);
    }
    catch (const IArchiveException&)
    {
    }
    if (firstRead && first.action == 1)
    {
        start = first.startTime;
        end = first.endTime;
        return true;
    }
    CHistory history;
    ReadHistory(history);
    for (std::size_t i = 1; i < history.items.size(); ++i)
        if (history.items[i].action == 1)
        {
            start = history.items[i].startTime;
            end = history.items[i].endTime;
            return true;
        }
    return false;
}

bool YWDFile::AppendFix(const CFixData& fix)
{
    return file_.AppendObject(kFixes, 13, 2, &fix);
}

// Delivers both ends or neither: if one of the two reads fails, both objects are cleared, so a
// caller never sees a first fix without its last. The fixes in between are not decoded.
bool YWDFile::ReadFixRange(CFixData& first, CFixData& last)
{
    bool ok = false;
    if (file_.FindStream(kFixes))
    {
        try
        {
            ok = file_.ReadFirstObject(&first, nullptr, kFixes, 13) &&
                 file_.ReadLastObject(&last, nullptr, kFixes, 13);
        }
        catch (const IArchiveException&)
        {
            ok = false;
        }
    }
    if (!ok)
    {
        first.Clear();
        last.Clear();
    }
    return ok;
}

bool YWDFile::AppendNodeData(std::int32_t nodeId, std::int32_t secondKey,
                             const CYWDNodeData& record)
{
    // A second key of -1 is stored as 0, so both values lead to the same stream; cast directly, -1
    // would become 4294967295.
    return file_.AppendObject(Key(2005, nodeId, secondKey == -1 ? 0 : secondKey), 14, 4, &record);
}

std::vector<GenBin2::StreamEntry> YWDFile::ListNodeStreams() const
{
    return file_.Index().ListOfKind(2005);
}

// Compares the node id only, so among streams that differ in their second key the first one listed
// is taken. With no match a default entry comes back, and ReadNodeRange takes a count of 0 as
// nothing to read.
GenBin2::StreamEntry YWDFile::FindNodeStream(std::int32_t nodeId) const
{
    for (const GenBin2::StreamEntry& e : ListNodeStreams())
        if (e.key.part2 == static_cast<std::uint32_t>(nodeId))
            return e;
    return {};
}

bool YWDFile::ReadNodeRange(std::int32_t nodeId, CYWDNodeData& first, CYWDNodeData& last)
{
    const GenBin2::StreamEntry e = FindNodeStream(nodeId);
    if (e.count == 0)
        return false;
    bool ok = false;
    try
    {
        ok = file_.ReadFirstObject(&first, nullptr, e.key, 14) &&
             file_.ReadLastObject(&last, nullptr, e.key, 14);
    }
    catch (const IArchiveException&)
    {
        ok = false;
    }
    // A failed read clears both records, whereas the early return for an empty stream leaves them
    // as the caller passed them.
    if (!ok)
    {
        first.Clear();
        last.Clear();
    }
    return ok;
}

bool YWDFile::GetNodeTimeSpan(CKVETime& first, CKVETime& last)
{
    first = CKVETime();
    last = CKVETime();
    if (!IsOpen())
        return false;
    const auto streams = ListNodeStreams();
    if (streams.empty())
        return false;
    // Only the two ends of a stream are read, so the span is right only if its records are in time
    // order. Ranges of 10:00 to 10:30 and 09:50 to 10:10 give 09:50 to 10:30. A node that cannot
    // be read is passed over.
    for (const GenBin2::StreamEntry& e : streams)
    {
        CYWDNodeData a, b;
        if (!ReadNodeRange(static_cast<std::int32_t>(e.key.part2), a, b))
            continue;
        // The validity test comes first so that the first time found is taken without being
        // compared with the unset start value.
        if (!first.IsValid() || a.time < first)
            first = a.time;
        if (!last.IsValid() || b.time > last)
            last = b.time;
    }
    return first.IsValid() && last.IsValid() && first <= last;
}

bool YWDFile::AppendPingPart(std::int32_t systemId, std::int32_t transducerId, const CPing& ping,
                             std::uint32_t part)
{
    // Parts 0 to 4 are the ping itself, its tpu, raw footprints, launch angles and attributes.
    // Part numbers do not follow the stream kinds: part 1 goes to kind 2012 and part 2 to 2011.
    // Any other part is refused.
    switch (part)
    {
    case 0:
        return file_.AppendObject(Key(2010, systemId, transducerId), 19, 7, &ping);
    case 1:
        return file_.AppendObject(Key(2012, systemId, transducerId), 21, 1, &ping.tpu);
    case 2:
        return file_.AppendObject(Key(2011, systemId, transducerId), 20, 1, &ping.rawFootprints);
    case 3:
        return file_.AppendObject(Key(2013, systemId, transducerId), 22, 1, &ping.launchAngles);
    case 4:
        break;
    default:
        return false;
    }
    if (attributes_->CountByOwner(systemId, transducerId) == 0)
        return AppendFirstAttributes(systemId, transducerId, ping);
    // Once the owner has entries, the table and not the ping decides what is written: an attribute
    // that is registered later gets no stream here. A ping lacking a listed attribute ends the
    // loop with false, and the attributes already appended remain.
    for (const AttributeStreamEntry* e : attributes_->FindByOwner(systemId, transducerId))
        if (!AppendAttribute(Key(e->kind, systemId, transducerId), e->attribute, ping))
            return false;
    return true;
}

// The first attributes of a system and transducer open their streams. Each
// entry of the table gets the slot that the file gave its stream, so the
// counts by slot find the right stream while the file is still being written
// (the table's own next number would name the meta data, the history ...).
bool YWDFile::AppendFirstAttributes(std::int32_t systemId, std::int32_t transducerId, const CPing& ping)
{
    const auto& registered = ping.attributeLayout.registered;
    for (std::size_t k = 0; k < registered.size(); ++k)
    {
        // The kind follows the position in the registered list, so the third attribute gets 3002.
        const std::uint32_t kind = 3000 + static_cast<std::uint32_t>(k);
        const GenBin2::StreamKey key = Key(kind, systemId, transducerId);
        // The record has to be appended before the lookup below, since a new stream has no slot
        // until something is written to it.
        if (!AppendAttribute(key, registered[k], ping))
            return false;
        const GenBin2::StreamEntry* stream = file_.FindStream(key);
        if (!stream)
            return false;
        attributes_->Insert(stream->slot, kind, systemId, transducerId, registered[k]);
    }
    return true;
}

bool YWDFile::AppendAttribute(const GenBin2::StreamKey& key, const Attribute* attribute, const CPing& ping)
{
    // Translates the attribute's index into its place in this ping's list: an entry of 2 selects
    // ping.attributes[2], a negative one means that the ping does not carry the attribute. The
    // index itself must lie within listByIndex; it is not checked.
    const std::int32_t at = ping.attributeLayout.listByIndex[static_cast<std::size_t>(attribute->index)];
    if (at < 0)
        return false;
    return file_.AppendObject(key, 23, 1, &ping.attributes[static_cast<std::size_t>(at)]);
}

// Uses pingNumber as the zero-based position in the ping stream of this system and transducer, so
// it must match the order in which the pings were appended. The streams of the other ping parts
// are not written.
bool YWDFile::RewritePing(std::int32_t systemId, std::int32_t transducerId, const CPing& ping)
{
    if (!IsOpen())
        return false;
    GenBin2::StreamRecords list;
    file_.ListStreamRecords(Key(2010, systemId, transducerId), &list);
    return file_.WriteObjectAt(list, ping.pingNumber, 19, 7, &ping);
}

std::int32_t YWDFile::CountRecords(std::uint32_t kind, std::int32_t part2, std::int32_t part3) const
{
    std::int64_t n = 0;
    for (const GenBin2::StreamEntry& e :
         GenBin2::FileInfo(file_).Find(static_cast<std::int32_t>(kind), part2, part3))
        n += e.count;
    return static_cast<std::int32_t>(n);
}

std::int32_t YWDFile::CountAttributeRecords(const Attribute* attribute) const
{
    // Table entries whose slot has no stream in the file add nothing to the sum.
    std::int64_t n = 0;
    for (const AttributeStreamEntry* e : attributes_->FindByAttribute(attribute))
        if (const GenBin2::StreamEntry* s =
                file_.FindStreamBySlot(static_cast<std::uint16_t>(e->slot)))
            n += s->count;
    return static_cast<std::int32_t>(n);
}

std::int32_t YWDFile::CountAttributeRecords(const Attribute* attribute, std::int32_t part2,
                                            std::int32_t part3) const
{
    std::int64_t n = 0;
    for (const AttributeStreamEntry* e : attributes_->FindByOwner(part2, part3))
        if (e->attribute == attribute)
            if (const GenBin2::StreamEntry* s =
                    file_.FindStreamBySlot(static_cast<std::uint16_t>(e->slot)))
                n += s->count;
    return static_cast<std::int32_t>(n);
}

std::vector<PingStreamSummary> YWDFile::ListPingStreams() const
{
    std::vector<PingStreamSummary> out;
    for (const GenBin2::StreamEntry& e : file_.Index().ListOfKind(2010))
    {
        PingStreamSummary s;
        s.systemId = static_cast<std::int32_t>(e.key.part2);
        s.transducerId = static_cast<std::int32_t>(e.key.part3);
        s.streams[2010] = {e.slot, e.count};
        for (std::uint32_t kind : {2011u, 2012u, 2013u})
        {
            // Entered before the search, so that every summary has all four kinds as keys; a count
            // of 0 then means that no stream was found.
            s.streams[kind] = {0, 0};
            for (const GenBin2::StreamEntry& c : file_.Index().ListOfKind(kind))
                if (c.key.part2 == e.key.part2)
                {
                    s.streams[kind] = {c.slot, c.count};
                    break;
                }
        }
        out.push_back(s);
    }
    return out;
}

// The system must have at least one transducer, which both callers check beforehand. When no ping
// can be read, word1 is left unchanged.
bool YWDFile::FirstPingWord1(const CSystem& system, std::uint16_t& word1)
{
    const CTransducer& t = *system.transducers.front();
    CPing ping;
    try
    {
        if (!file_.ReadFirstObject(&ping, nullptr, Key(2010, t.systemId, t.transducerId), 19))
            return false;
    }
    catch (const IArchiveException&)
    {
        return false;
    }
    word1 = ping.word1;
    return true;
}

// This is not the negation of HasExtendedPingData: both return false for system types other than 2
// and 10, and for a type 2 system without transducers or without a readable first ping when kinds
// 2012 and 2013 are empty. Only the first transducer is looked at.
bool YWDFile::LacksExtendedPingData(const CSystem& system)
{
    if (system.systemType == 10)
        return true;
    if (system.systemType != 2 || system.transducers.empty())
        return false;
    const CTransducer& t = *system.transducers.front();
    if (CountRecords(2012, t.systemId, t.transducerId) > 0 ||
        CountRecords(2013, t.systemId, t.transducerId) > 0)
        return false;
    std::uint16_t word1 = 0;
    return FirstPingWord1(system, word1) && word1 == 0;
}

bool YWDFile::HasExtendedPingData(const CSystem& system)
{
    if (system.systemType != 2 || system.transducers.empty())
        return false;
    const CTransducer& t = *system.transducers.front();
    // The record counts come from the stream entries, so the first ping is decoded only when they
    // leave the question open.
    if (CountRecords(2012, t.systemId, t.transducerId) > 0 ||
        CountRecords(2013, t.systemId, t.transducerId) > 0)
        return true;
    std::uint16_t word1 = 0;
    return FirstPingWord1(system, word1) && word1 != 0;
}

} // namespace Kve::YWD2
