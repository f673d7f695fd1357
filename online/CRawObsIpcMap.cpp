/*
 * Finds the current raw observations of a system in the controller's shared block buffers. Create
 * builds one entry per output and system from the definition lists, opening each buffer its
 * observations name and copying the header records its system type needs. GetRawObs then settles
 * which observation is meant, locks the entry's buffers one after another and lets SearchBuffer
 * copy the first matching record to the caller or, for pings, into the entry. GetLatestTime
 * searches the same buffers but answers only when the time differs from the one it gave last.
 * Entries point into the definition lists, which must therefore outlive them.
 */
#include "online/CRawObsIpcMap.h"
#include "layout/SensorPing.h"

#include "core/ByteVectorArchive.h"
#include "core/Klog.h"
#include "layout/SourceNames.h"
#include "online/ControllerItems.h"
#include "online/GenericEventData.h"
#include "online/BufferDamage.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/HeaderRecordQueries.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Create leaves observations of this type out of the entry, so neither their ids nor their buffers
// are used.
constexpr std::int32_t kIgnoredObservationType = 63;
// Create reads such a header record as system id at 0, node id at 4 and a decimal number as text
// from 16.
constexpr std::int32_t kBeamNodeRecord = 171;

std::string FixedText(const char* text, std::size_t room)
{
    return std::string(text, strnlen(text, room));
}

/// Where a kind's 16-byte time and identifying id lie.
struct KindLayout
{
    std::size_t timeAt;
    std::size_t idAt;
    // How many bytes are copied to the caller's record, except for generic records, where the
    // request gives the size.
    std::size_t size;
};

// Covers the kinds whose records are copied as they are. Pings and events answer false here, as
// their callers treat them separately.
bool PlainKindLayout(std::int32_t kind, KindLayout& layout)
{
    switch (kind)
    {
    case RawKind::Value: layout = {0, 16, RawSize::Value}; return true;
    case RawKind::Position: layout = {0, 32, RawSize::Position}; return true;
    // Only the time and the id are fixed, hence 16 + 4; the rest of a generic record is as long as
    // the caller says.
    case RawKind::Generic: layout = {0, 16, 16 + 4}; return true;
    case RawKind::Attitude: layout = {0, 16, RawSize::Attitude}; return true;
    // The time starts at 2 here and fills bytes 2 to 17; the id follows at 20.
    case RawKind::Echosounder: layout = {2, 20, RawSize::Echosounder}; return true;
    case RawKind::Acoustic: layout = {0, 16, RawSize::Acoustic}; return true;
    case RawKind::IntegerValue: layout = {0, 16, 212}; return true;
    default: return false;
    }
}

/// Where the three slots of an attitude record keep their ids.
constexpr std::size_t kAttitudeSlotId[] = {16, 36, 52};

/// Whether a record of `kind` is one of observation `id`: an attitude
/// record carries three observations, one per slot.
bool IdentifiesObservation(std::int32_t kind, const KindLayout& layout, const std::vector<std::uint8_t>& record,
                           std::int32_t id)
{
    if (kind != RawKind::Attitude)
        return Kve::GetLE<std::int32_t>(record.data(), layout.idAt) == id;
    // The size test keeps a short record from being read past its end: the third slot's id needs
    // at least 56 bytes.
    for (std::size_t at : kAttitudeSlotId)
        if (record.size() >= at + 4 && Kve::GetLE<std::int32_t>(record.data(), at) == id)
            return true;
    return false;
}

/// One record of a locked buffer, zero-filled to `size` bytes.
std::vector<std::uint8_t> ReadRecord(CIpcBlockBuffer& buffer, int block, int item, std::size_t size)
{
    std::vector<std::uint8_t> record(size, 0);
    ReadControllerItem(buffer, block, item, record.data(), size);
    return record;
}

// Blocks count from 1 in this code and from 0 in the raw buffer, hence the minus one; block 0 must
// not be passed.
std::uint32_t RecordSizeOf(CIpcBlockBuffer& buffer, int block)
{
    return buffer.Buffer().GetRecordSize(static_cast<std::uint32_t>(block - 1));
}

void ReportDamage(CRawObsIpc& entry, const char* what, std::int64_t claimed, std::int64_t room)
{
    // One warning per entry is enough, since the same damaged buffer may be polled over and over.
    // The flag lasts as long as the entry, whichever count was reported first.
    if (entry.damageReported)
        return;
    entry.damageReported = true;
    Klog::Write(Klog::Warning, "raw observations of system %d: %s %lld cut to %lld (record too short)",
                entry.system ? entry.system->nSystemId : 0, what, static_cast<long long>(claimed),
                static_cast<long long>(room));
}

/// A count field of a ping header cut to what the record's bytes after the
/// header hold; a negative count reads as none.
std::int32_t ClampCount(CRawObsIpc& entry, const char* what, std::int32_t claimed, std::size_t recordSize,
                        std::size_t headerSize, std::size_t itemSize)
{
    // Whole items only: a 100-byte record with a 40-byte header and 12-byte items has room for 5,
    // so a claimed 9 gives 5 and a claimed -1 gives 0. The size comparison comes first because the
    // unsigned subtraction would wrap for a record shorter than its header.
    const std::size_t room = recordSize > headerSize ? (recordSize - headerSize) / itemSize : 0;
    if (claimed < 0 || static_cast<std::size_t>(claimed) > room)
    {
        ReportDamage(entry, what, claimed, static_cast<std::int64_t>(room));
        return claimed < 0 ? 0 : static_cast<std::int32_t>(room);
    }
    return claimed;
}

/// The kind-87 event record's event data; false when its length is 0 or
/// the data does not decode.
bool DecodeEventRecord(CRawObsIpc& entry, const std::vector<std::uint8_t>& record,
                       Kve::Tovra::Data::GenericEventData* data)
{
    const std::int32_t claimed = Kve::GetLE<std::int32_t>(record.data(), 32);
    if (claimed == 0)
        return false;
    const std::int32_t length = ClampCount(entry, "event length", claimed, record.size(), RawSize::EventHeader, 1);
    if (length == 0)
        return false;
    // Without a place for the data, a usable length alone counts as success and nothing is
    // decoded.
    if (!data)
        return true;
    // The end iterator stays inside the record because the length was cut to the bytes after the
    // header.
    const std::vector<char> bytes(record.begin() + RawSize::EventHeader,
                                  record.begin() + static_cast<std::ptrdiff_t>(RawSize::EventHeader + length));
    try
    {
        Kve::ByteVectorArchive archive(bytes);
        data->serialize_from(archive);
    }
    catch (const std::exception&)
    {
        ReportDamage(entry, "event data of length", length, length);
        return false;
    }
    return true;
}

} // namespace

// The record is recognised by its address within the list, not by its contents. The copy always
// has `size` bytes: 300 stored bytes copied to 352 leave 52 zeros at the end, and a longer record
// is cut. A null or unknown record gives an empty vector, which tells the holder that there is
// none.
std::vector<std::uint8_t> CopyHeaderRecord(const CHdrList& headers, const std::uint8_t* record, std::size_t size)
{
    std::vector<std::uint8_t> copy;
    for (const auto& header : headers.Entries())
        if (record && header->pData() == record)
        {
            copy.assign(size, 0);
            std::memcpy(copy.data(), record, std::min(size, header->data.size()));
        }
    return copy;
}

std::string ObservationBufferName(const sObsDef& observation)
{
    return FixedText(observation.szTag3, sizeof observation.szTag3);
}

std::string ObservationSlotText(const sObsDef& observation)
{
    return FixedText(observation.szTag1, sizeof observation.szTag1);
}

// A tag that does not start with a number gives 0, which a slot request, being above 0, cannot
// match. Both "3" and "03" give 3.
std::int32_t ObservationSlotNumber(const sObsDef& observation)
{
    return static_cast<std::int32_t>(std::strtol(ObservationSlotText(observation).c_str(), nullptr, 10));
}

CRawObsIpc::CRawObsIpc() = default;
CRawObsIpc::~CRawObsIpc() = default;

// The datum starts 32 bytes into the record. Null unless the record has exactly its full size; the
// pointer is good only until the record vector changes.
const std::uint8_t* CRawObsIpc::GetPositionDatum() const
{
    return positionDatumRecord.size() == RawSize::PositionDatum ? positionDatumRecord.data() + 32 : nullptr;
}

CRawObsIpcMap::CRawObsIpcMap() = default;
CRawObsIpcMap::~CRawObsIpcMap() = default;

// Only the pointers are kept. Entries already made go on pointing into the earlier lists, so call
// RemoveAll before those lists are destroyed. Any list may be null; Create then leaves out what
// depends on it, and without systems it makes nothing.
void CRawObsIpcMap::SetDefinitions(const CHdrList* headers, const CSysDefList* systems,
                                   const CObsDefList* observations, const CNodeDefList* nodes)
{
    headers_ = headers;
    systems_ = systems;
    observations_ = observations;
    nodes_ = nodes;
}

void CRawObsIpcMap::RemoveAll()
{
    entries_.clear();
}

// The map keeps ownership; the pointer ends with RemoveAll.
CRawObsIpc* CRawObsIpcMap::Find(int outputIndex, std::int32_t systemId) const
{
    const auto found = entries_.find(Key(outputIndex, systemId));
    return found == entries_.end() ? nullptr : found->second.get();
}

// Null when the system is unknown or its type does not fit the category; -1 skips that test. An
// entry that exists is returned as it is, so changed definitions or newly available buffers are
// picked up only after RemoveAll.
CRawObsIpc* CRawObsIpcMap::Create(int outputIndex, std::int32_t systemId, int category)
{
    const sSysDef* system = systems_ ? systems_->FindSystem(systemId) : nullptr;
    if (!system)
        return nullptr;
    if (category != -1 && !SystemTypeFitsCategory(category, system->nSystemType))
        return nullptr;
    if (CRawObsIpc* existing = Find(outputIndex, systemId))
        return existing;

    auto entry = std::make_unique<CRawObsIpc>();
    entry->system = system;
    if (observations_)
        for (const auto& observation : *observations_)
        {
            const std::string name = ObservationBufferName(*observation);
            if (observation->nSystemId != systemId || name.empty() || observation->nObsType == kIgnoredObservationType)
                continue;
            // Listed before its buffer is opened, so the observation can still be found by slot
            // number when the buffer is not available.
            entry->observations.push_back(observation.get());
            // Several observations may name the same buffer. It is opened once, because each
            // buffer in the list is locked and searched separately.
            const bool open = std::any_of(entry->buffers.begin(), entry->buffers.end(),
                                          [&](const auto& buffer) { return buffer->GetName() == namePrefix + name; });
            if (open)
                continue;
            try
            {
                entry->buffers.push_back(std::make_unique<CIpcBlockBuffer>(namePrefix + name, 0));
            }
            catch (const std::exception& error)
            {
                // A buffer that cannot be opened does not stop the entry from being made; the
                // remaining observations are still tried.
                Kve::Online::ReportIfDamaged(error);
                continue;
            }
            // The size is 1 here only right after the first successful open, so the nodes come
            // from the observation that brought the first buffer.
            if (entry->buffers.size() == 1 && nodes_)
            {
                entry->node = nodes_->FindNode(observation->nFromNodeId);
                entry->secondNode = nodes_->FindNode(observation->nToNodeId);
            }
        }

    const std::int32_t type = system->nSystemType;
    // The ping header has its full size from the start, so it can be read before a ping has
    // arrived. SearchBuffer later replaces it whole.
    if (type == 20 || type == 26)
        entry->pingHeader.assign(RawSize::PingHeader, 0);
    if (type == 45)
    {
        entry->adcpHeader.assign(RawSize::AdcpHeader, 0);
        entry->adcpHeader[0] = 1;
    }
    if (headers_)
    {
        // Each copy has a fixed size of its own, whatever the length stored in the list. It stays
        // empty when the system has no such record.
        if (type == 1 || type == 35)
            entry->singlebeamRecord = CopyHeaderRecord(*headers_, FindSinglebeamRecord(*headers_, system), 352);
        if (type == 20)
            entry->transducerRecord = CopyHeaderRecord(*headers_, FindMultibeamRecord(*headers_, system), 360);
        if (type == 26)
            entry->multiTransducerRecord =
                CopyHeaderRecord(*headers_, FindMultitransducerRecord(*headers_, system), 336);
        if (type == 45)
            entry->adcpSettingsRecord = CopyHeaderRecord(*headers_, FindAdcpRecord(*headers_, systemId, nullptr), 112);
        if (type == 26 && nodes_)
            for (const auto& header : headers_->Entries())
            {
                // 17 bytes are the least that hold the two ids and one byte of the text at 16. The
                // length is tested before the system id is read.
                if (header->nRecId != kBeamNodeRecord || header->data.size() < 17 ||
                    Kve::GetLE<std::int32_t>(header->pData(), 0) != systemId)
                    continue;
                const char* text = reinterpret_cast<const char*>(header->pData() + 16);
                // The text may run to the end of the record without a terminating zero, so it is
                // bounded by what follows offset 16. If two records carry the same number, the
                // later one replaces the earlier.
                const std::string number(text, strnlen(text, header->data.size() - 16));
                entry->beamNodes[static_cast<std::int32_t>(std::strtol(number.c_str(), nullptr, 10))] =
                    nodes_->FindNode(Kve::GetLE<std::int32_t>(header->pData(), 4));
            }
    }

    // Taken before the move, which leaves `entry` null.
    CRawObsIpc* made = entry.get();
    entries_[Key(outputIndex, systemId)] = std::move(entry);
    return made;
}

CRawObsIpc* CRawObsIpcMap::FindRawObs(int outputIndex, std::int32_t systemId, std::int32_t observationId,
                                      std::uint8_t* valueRecord)
{
    RawObsRequest request;
    request.observationId = observationId;
    request.valueRecord = valueRecord;
    return GetRawObs(outputIndex, systemId, request);
}

// A slot above 0 takes precedence over the request's id; if no observation has that slot, the id
// is used after all. Without a slot, id 0 stands for the entry's first observation. The entry is
// returned only when a buffer held a match, and its ping arrays are then up to date if a ping was
// asked for.
CRawObsIpc* CRawObsIpcMap::GetRawObs(int outputIndex, std::int32_t systemId, RawObsRequest& request)
{
    CRawObsIpc* entry = Find(outputIndex, systemId);
    if (!entry || entry->observations.empty())
        return nullptr;
    std::int32_t observationId = request.observationId;
    if (request.slot <= 0 && observationId == 0)
        observationId = entry->observations.front()->nObsId;
    else if (request.slot > 0)
        for (const sObsDef* observation : entry->observations)
            if (ObservationSlotNumber(*observation) == request.slot)
            {
                observationId = observation->nObsId;
                break;
            }

    // Buffers are tried in the order they were opened and the first match ends the search. One
    // that cannot be locked is passed over.
    for (auto& buffer : entry->buffers)
    {
        if (!buffer->Lock())
            continue;
        bool found = false;
        // An exception inside the search is caught here so that the lock is still released below
        // and the next buffer gets its turn.
        try
        {
            found = SearchBuffer(*entry, *buffer, observationId, request);
        }
        catch (const std::exception& error)
        {
            Kve::Online::ReportIfDamaged(error);
            found = false;
        }
        buffer->Unlock();
        if (found)
            return entry;
    }
    return nullptr;
}

// The caller must hold the buffer's lock. Each block is handled by its kind in one of three ways:
// as a ping decoded into the entry, as an event decoded into the request, or as a plain record
// matched by id. False means that this buffer had nothing, and the caller goes on to the next.
bool CRawObsIpcMap::SearchBuffer(CRawObsIpc& entry, CIpcBlockBuffer& buffer, std::int32_t observationId,
                                 RawObsRequest& request)
{
    const int blocks = ControllerBlockCount(buffer);
    const bool typeEchoValue = entry.system && entry.system->nSystemType == 35;
    for (int block = 1; block <= blocks; ++block)
    {
        const std::int32_t kind = buffer.Buffer().GetBlockId(static_cast<std::uint32_t>(block - 1));
        const int count = buffer.GetItemCount(block);
        const std::size_t recordSize = RecordSizeOf(buffer, block);

        if ((request.mode == kMultibeamMode && (kind == RawKind::MultibeamPing || kind == RawKind::MultiTransducerPing)) ||
            (request.mode == kAdcpMode && kind == RawKind::AdcpPing))
        {
            if (count < 1)
                continue;
            // Only the block's last item is looked at. Reading at least a full ping header,
            // zero-filled, keeps the id at 20 within the vector even when the block's records are
            // shorter.
            const auto record = ReadRecord(buffer, block, count, std::max(recordSize, RawSize::PingHeader));
            if (Kve::GetLE<std::int32_t>(record.data(), 20) != observationId)
                continue;
            SensorPing ping;
            const SensorPingForm& form = request.mode == kMultibeamMode ? kMultibeamPingForm : kAdcpPingForm;
            std::int32_t claimed = 0;
            DecodeSensorPing(form, record.data(), record.size(), ping, &claimed);
            // The decoder gives both the count the record claims and the count it delivered; a
            // difference means the record was too short for its claim.
            if (claimed != ping.count)
                ReportDamage(entry, request.mode == kMultibeamMode ? "beam count" : "cell count", claimed, ping.count);
            std::vector<std::uint8_t>& header = request.mode == kMultibeamMode ? entry.pingHeader : entry.adcpHeader;
            std::vector<std::uint8_t>& entries = request.mode == kMultibeamMode ? entry.beams : entry.cells;
            (request.mode == kMultibeamMode ? entry.beamCount : entry.cellCount) = ping.count;
            header = ping.header;
            // The array keeps the size of the largest ping seen.
            if (entries.size() < ping.entries.size())
                entries.resize(ping.entries.size());
            // Bytes beyond those copied are left from an earlier, larger ping, so readers must go
            // by beamCount or cellCount and not by the array's size.
            std::copy(ping.entries.begin(), ping.entries.end(), entries.begin());
            return true;
        }

        // Events are not matched by observation id. The first record with a length other than 0
        // decides the result, and if it does not decode, the search of this buffer ends with
        // false.
        if (kind == RawKind::Event && request.eventData)
        {
            for (int item = 1; item <= count; ++item)
            {
                const auto record = ReadRecord(buffer, block, item, std::max(recordSize, RawSize::EventHeader));
                if (Kve::GetLE<std::int32_t>(record.data(), 32) != 0)
                    return DecodeEventRecord(entry, record, request.eventData);
            }
            continue;
        }

        // Stays null when the caller did not ask for this kind of record; a value request may then
        // still be served by conversion further down.
        std::uint8_t* target = nullptr;
        switch (kind)
        {
        case RawKind::Value: target = request.valueRecord; break;
        case RawKind::Position: target = request.positionRecord; break;
        case RawKind::Generic: target = request.genericRecord; break;
        case RawKind::Attitude: target = request.attitudeRecord; break;
        case RawKind::Echosounder: target = request.echosounderRecord; break;
        case RawKind::Acoustic: target = request.acousticRecord; break;
        default: break;
        }
        KindLayout layout{};
        if (!PlainKindLayout(kind, layout))
            continue;
        const std::size_t targetSize = kind == RawKind::Generic ? request.genericSize : layout.size;

        for (int item = 1; item <= count; ++item)
        {
            if (target)
            {
                // The id must be readable even if the caller wants less: a generic size of 8 still
                // reads 20 bytes, and only the first 8 are copied.
                auto record = ReadRecord(buffer, block, item, std::max(targetSize, layout.idAt + 4));
                if (!IdentifiesObservation(kind, layout, record, observationId))
                    continue;
                std::memcpy(target, record.data(), targetSize);
                return true;
            }
            // Nothing to convert for, so this leaves the item loop and goes on with the next
            // block.
            if (!request.valueRecord)
                break;
            // A value request also takes one slot of an attitude record,
            // an echosounder depth of a type-35 system and integer values.
            if (kind == RawKind::Attitude)
            {
                const auto record = ReadRecord(buffer, block, item, RawSize::Attitude);
                static constexpr std::size_t kSlotValue[] = {24, 40, 56};
                static constexpr std::size_t kSlotQuality[] = {32, 48, 64};
                // Byte 68 holds one flag bit per slot, highest first: 4 for slot 0, 2 for slot 1
                // and 1 for slot 2. With 5 there, slots 0 and 2 count and slot 1 is passed over
                // even if its id matches.
                for (int slot = 0; slot < 3; ++slot)
                    if (Kve::GetLE<std::int32_t>(record.data(), kAttitudeSlotId[slot]) == observationId && (record[68] & (4 >> slot)))
                    {
                        // The result is laid out as a value record: time at 0, id at 16, the value
                        // as a double at 24 and the quality as a float at 32. The conversions
                        // below fill the same places; everything else is zero.
                        std::memset(request.valueRecord, 0, RawSize::Value);
                        std::memcpy(request.valueRecord, record.data(), 16);
                        Kve::PutLE<std::int32_t>(request.valueRecord, 16, observationId);
                        std::memcpy(request.valueRecord + 24, record.data() + kSlotValue[slot], 8);
                        std::memcpy(request.valueRecord + 32, record.data() + kSlotQuality[slot], 4);
                        return true;
                    }
            }
            else if (kind == RawKind::Echosounder && typeEchoValue)
            {
                // The fields set here hold before the item is read over them, unlike the all-zero
                // start of the other kinds.
                std::vector<std::uint8_t> record(RawSize::Echosounder, 0);
                record[0] = 1;
                Kve::PutLE<std::int16_t>(record.data(), 24, 2);
                Kve::PutLE<std::int16_t>(record.data(), 26, 10);
                Kve::PutLE<std::int32_t>(record.data(), 76, 1);
                ReadControllerItem(buffer, block, item, record.data(), record.size());
                if (Kve::GetLE<std::int32_t>(record.data(), 20) != observationId)
                    continue;
                std::memset(request.valueRecord, 0, RawSize::Value);
                std::memcpy(request.valueRecord, record.data() + 2, 16);
                Kve::PutLE<std::int32_t>(request.valueRecord, 16, observationId);
                std::memcpy(request.valueRecord + 24, record.data() + 40, 8);
                // The echosounder record keeps its quality as a double and the value record as a
                // float, so it is converted rather than copied bytewise.
                double quality = 0.0;
                std::memcpy(&quality, record.data() + 48, 8);
                const auto narrowQuality = static_cast<float>(quality);
                std::memcpy(request.valueRecord + 32, &narrowQuality, 4);
                return true;
            }
            else if (kind == RawKind::IntegerValue)
            {
                const auto record = ReadRecord(buffer, block, item, 212);
                if (Kve::GetLE<std::int32_t>(record.data(), 16) != observationId)
                    continue;
                std::memset(request.valueRecord, 0, RawSize::Value);
                // 20 bytes take the time and the id in one go, as both lie at the same offsets in
                // the two records.
                std::memcpy(request.valueRecord, record.data(), 20);
                // Value and quality are stored as integers and must be widened to the double and
                // float that readers of a value record expect.
                const double value = Kve::GetLE<std::int32_t>(record.data(), 204);
                const float quality = static_cast<float>(Kve::GetLE<std::int32_t>(record.data(), 208));
                std::memcpy(request.valueRecord + 24, &value, 8);
                std::memcpy(request.valueRecord + 32, &quality, 4);
                return true;
            }
            else
                break;
        }
    }
    return false;
}

// Null means either that no record was found or that its time is the one returned last, so a
// caller can poll this and act only on an entry. The search goes by the first observation of the
// entry; the time itself is left in lastTime.
CRawObsIpc* CRawObsIpcMap::GetLatestTime(int outputIndex, std::int32_t systemId)
{
    CRawObsIpc* entry = Find(outputIndex, systemId);
    if (!entry || entry->observations.empty())
        return nullptr;
    const std::int32_t observationId = entry->observations.front()->nObsId;
    if (observationId == 0)
        return nullptr;

    for (auto& buffer : entry->buffers)
    {
        if (!buffer->Lock())
            continue;
        std::array<std::uint8_t, 16> time{};
        bool found = false;
        try
        {
            const int blocks = ControllerBlockCount(*buffer);
            for (int block = 1; block <= blocks && !found; ++block)
            {
                const std::int32_t kind = buffer->Buffer().GetBlockId(static_cast<std::uint32_t>(block - 1));
                const int count = buffer->GetItemCount(block);
                const std::size_t recordSize = RecordSizeOf(*buffer, block);
                // Pings and events get their layouts here because PlainKindLayout does not know
                // them. For an event the "id" at 32 is really the data length. Integer values are
                // left out although they have a layout.
                KindLayout layout{};
                if (kind == RawKind::MultibeamPing || kind == RawKind::MultiTransducerPing)
                    layout = {2, 20, RawSize::PingHeader};
                else if (kind == RawKind::Event)
                    layout = {16, 32, RawSize::EventHeader};
                else if (!PlainKindLayout(kind, layout) || kind == RawKind::IntegerValue)
                    continue;
                // Of pings and generic records only item 1 is examined; of the other kinds, every
                // item until one matches.
                const int last = (kind == RawKind::MultibeamPing || kind == RawKind::MultiTransducerPing ||
                                  kind == RawKind::Generic)
                                     ? std::min(count, 1)
                                     : count;
                for (int item = 1; item <= last && !found; ++item)
                {
                    const auto record = ReadRecord(*buffer, block, item, std::max(recordSize, layout.size));
                    const std::int32_t id = Kve::GetLE<std::int32_t>(record.data(), layout.idAt);
                    // A generic record is accepted whatever its id, and an event as soon as its
                    // length is not 0. The rest must carry the observation's id, for an attitude
                    // record in one of its three slots.
                    found = kind == RawKind::Generic ||
                            (kind == RawKind::Event ? id != 0 : IdentifiesObservation(kind, layout, record, observationId));
                    if (found)
                        std::memcpy(time.data(), record.data() + layout.timeAt, time.size());
                }
            }
        }
        catch (const std::exception& error)
        {
            Kve::Online::ReportIfDamaged(error);
            found = false;
        }
        buffer->Unlock();
        if (!found)
            continue;
        // Compared as 16 raw bytes, so any difference counts as new, an earlier time included. An
        // unchanged time ends the call without looking at further buffers.
        if (time == entry->lastTime)
            return nullptr;
        entry->lastTime = time;
        return entry;
    }
    return nullptr;
}
