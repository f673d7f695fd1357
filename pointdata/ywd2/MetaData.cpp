/*
 * Keeps the meta data of one point-data file, finds systems and node definitions in it, and reads
 * and writes it as a single record. A lookup goes from system to transducer to vehicle to node
 * definition. Reading builds the new systems in a separate list, swaps that list in once all of
 * its groups have been read, and then sets the owner pointers of the transducers. Those pointers
 * and the results of FindSystem refer to elements of the systems vector, so adding or removing
 * systems makes them stale.
 */
#include "pointdata/ywd2/MetaData.h"

#include "core/IArchive.h"

#include <algorithm>
#include <cstdio>

namespace Kve::YWD2
{

void MetaData::Clear()
{
    // These values match the member initialisers, so a cleared object equals a new one in them; -1
    // stands for no fix number, since 0 could be a real one.
    chainageMin = chainageMax = 0.0;
    fixNumberMin = fixNumberMax = -1;
    systems.clear();
    configuration.Clear();
    geodetic.Reset();
    recordingId.fill(0);
    splitSequenceNr = 0;
    lastOfSequence = false;
}

CSystem* MetaData::FindSystem(std::int32_t systemId)
{
    // A linear search; if two systems share an id, the first one is returned.
    for (CSystem& s : systems)
        if (s.systemId == systemId)
            return &s;
    return nullptr;
}

const CSystem* MetaData::FindSystem(std::int32_t systemId) const
{
    return const_cast<MetaData*>(this)->FindSystem(systemId);
}

CNodeDefinition MetaData::FindNodeDefinition(std::int32_t systemId, std::int32_t transducerId) const
{
    const CSystem* s = FindSystem(systemId);
    const CTransducer* t = s ? s->FindTransducer(transducerId) : nullptr;
    // A missing system and a missing transducer both end here with a default definition, so the
    // caller gets a value rather than a null pointer.
    if (!t)
        return {};
    return configuration.FindVehicle(t->vehicleId)
        .FindNodeDefinition(static_cast<std::int32_t>(t->vehicleNodeId));
}

std::string MetaData::RecordingIdText() const
{
    std::string out;
    // Two hex digits and the terminating zero.
    char buf[3];
    for (std::size_t i = 0; i < recordingId.size(); ++i)
    {
        // The dash goes in before these bytes: four bytes give the first 8 digits, three pairs
        // give 4 each, and the last six give 12, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        std::snprintf(buf, sizeof buf, "%02x", recordingId[i]);
        out += buf;
    }
    return out;
}

void MetaData::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteDouble(chainageMin).WriteDouble(chainageMax);
    ar.WriteInt32(fixNumberMin).WriteInt32(fixNumberMax);
    ar.WriteBytes(recordingId.data(), recordingId.size());
    ar.WriteInt32(splitSequenceNr).WriteBool(lastOfSequence);
    configuration.serialize_to(ar, 0);
    geodetic.serialize_to(ar, 0);
    ar.WriteInt32(static_cast<std::int32_t>(systems.size()));
    for (const CSystem& s : systems)
    {
        s.serialize_to(ar, 0);
        ar.WriteInt32(static_cast<std::int32_t>(s.transducers.size()));
        for (const auto& t : s.transducers)
            t->serialize_to(ar, 0);
    }
    // The trailing group count depends on the systems just written, and the reader takes it from
    // the archive instead of working it out again.
    const bool type6 = std::any_of(systems.begin(), systems.end(),
                                   [](const CSystem& s) { return s.systemType == 6; });
    ar.WriteInt32(type6 ? 0 : 1);
    if (!type6)
    {
        CSystem().serialize_to(ar, 0);
        ar.WriteInt32(1);
        CTransducer().serialize_to(ar, 0);
    }
}

namespace
{

// One group of the systems block: a system and its transducers.
void ReadGroup(IArchive& ar, CSystem& system)
{
    system.serialize_from(ar);
    std::int32_t t = 0;
    ar.ReadInt32(t);
    // Refuses a negative count, which the loop below would otherwise silently treat as an empty
    // group.
    if (t < 0)
        ar.ReportError(7, "YWD SYSTEM");
    for (std::int32_t i = 0; i < t; ++i)
    {
        CTransducer transducer;
        transducer.serialize_from(ar);
        system.AddTransducer(transducer);
    }
}

} // namespace

void MetaData::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(0, "YWD Metadata");
    ar.ReadDouble(chainageMin);
    ar.ReadDouble(chainageMax);
    ar.ReadInt32(fixNumberMin);
    ar.ReadInt32(fixNumberMax);
    ar.ReadBytes(recordingId.data(), recordingId.size());
    ar.ReadInt32(splitSequenceNr);
    ar.ReadBool(lastOfSequence);
    configuration.serialize_from(ar);
    geodetic.serialize_from(ar);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    if (n < 0)
        ar.ReportError(7, "YWD SYSTEM");
    // Systems grow as they are really read: n comes from the file.
    std::vector<CSystem> read;
    for (std::int32_t i = 0; i < n; ++i)
    {
        read.emplace_back();
        // The new system starts as a copy of the old one at the same index, so anything its own
        // serialize_from does not set carries over. The transducers are cleared because ReadGroup
        // appends to them.
        if (static_cast<std::size_t>(i) < systems.size())
            read.back() = systems[static_cast<std::size_t>(i)];
        read.back().transducers.clear();
        ReadGroup(ar, read.back());
    }
    // If a group above throws, systems still holds the old list, although the scalar fields read
    // earlier have already changed.
    systems = std::move(read);
    // Done last because the elements of read move whenever that vector grows, so an address taken
    // inside the loop could go stale.
    for (CSystem& s : systems)
        for (auto& t : s.transducers)
            t->owner = &s;
    std::int32_t m = 0;
    ar.ReadInt32(m);
    for (std::int32_t i = 0; i < m; ++i)
    {
        // Parsed in full just to move the archive past the group.
        CSystem dropped;
        ReadGroup(ar, dropped);
    }
}

} // namespace Kve::YWD2
