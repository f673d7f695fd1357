/*
 * Keeps one system: a header that is stored, and a list of transducers that it owns in memory.
 * Writing puts out the header alone, in version 6, while reading accepts versions 1 to 6 and fills
 * the fields each one holds. AddTransducer and CopyHeader look up the id with FindTransducer and
 * merge into a transducer already present instead of adding a second. The counts are sums over the
 * transducers, and marking beams is passed on to each of them.
 */
#include "pointdata/ywd2/CSystem.h"

#include "core/CountedStrings.h"
#include "core/IArchive.h"

#include <algorithm>

namespace Kve::YWD2
{

CSystem::CSystem(const CSystem& other)
{
    *this = other;
}

// Makes a deep copy, with a new object for each transducer. The self-check is needed because
// clearing the list would destroy the source before it is copied.
CSystem& CSystem::operator=(const CSystem& o)
{
    if (this == &o)
        return *this;
    systemValues = o.systemValues;
    version = o.version;
    name = o.name;
    systemId = o.systemId;
    systemType = o.systemType;
    empty = o.empty;
    transducerData = o.transducerData;
    pointData = o.pointData;
    settingsBlock = o.settingsBlock;
    errorModel = o.errorModel;
    transducers.clear();
    for (const auto& t : o.transducers)
    {
        auto copy = std::make_unique<CTransducer>();
        *copy = *t;
        transducers.push_back(std::move(copy));
    }
    return *this;
}

void CSystem::Clear()
{
    version = 6;
    name.clear();
    systemId = systemType = 0;
    systemValues = {0.0, 0.0};
    transducers.clear();
    // Swapping with an empty vector also releases the memory, which clear() would keep.
    std::vector<CTransducerData>().swap(transducerData);
    std::vector<CPointData>().swap(pointData);
    errorModel.Reset();
    empty = false;
}

// The version argument is ignored, and so is the version member: a system read from version 4 is
// written as 6.
void CSystem::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteInt32(6);
    WriteCountedString(ar, name);
    ar.WriteInt32(systemId).WriteInt32(systemType);
    ar.WriteBytes(settingsBlock.data(), settingsBlock.size());
    ar.WriteUInt16(static_cast<std::uint16_t>(systemValues.size()));
    for (double v : systemValues)
        ar.WriteDouble(v);
}

void CSystem::serialize_from(IArchive& ar)
{
    std::int32_t stored = 0;
    ar.ReadInt32(stored);
    if (stored < 1 || stored > 6)
        ar.ReportError(7, "YWD SYSTEM");
    // Keeps the version found in the file. operator== compares it, so a system read from version 4
    // differs from the same one written and read again, which holds 6.
    version = stored;
    ReadCountedString(ar, name);
    ar.ReadInt32(systemId);
    if (stored >= 2)
        ar.ReadInt32(systemType);
    // The assignments below index slots 0 and 1 directly, so both have to exist. Values already
    // there stay unless the record replaces them.
    if (systemValues.size() < 2)
        systemValues.resize(2, 0.0);
    // Version 3 ends with a single integer, which goes to the first value; the second is left as
    // it was.
    if (stored == 3)
    {
        std::int32_t v = 0;
        ar.ReadInt32(v);
        systemValues[0] = v;
        return;
    }
    // Version 4 goes straight from the type to the count, so reading the settings there would
    // swallow the values.
    if (stored >= 5)
        ar.ReadBytes(settingsBlock.data(), settingsBlock.size());
    if (stored >= 4)
    {
        std::uint16_t n = 0;
        ar.ReadUInt16(n);
        // Values beyond the two we hold are read and dropped, so that what
        // follows the record is read from its own place.
        for (std::uint16_t i = 0; i < n; ++i)
        {
            double v = 0;
            ar.ReadDouble(v);
            if (i < 2)
                systemValues[i] = v;
        }
    }
}

// For an id already present only pings and beam list are taken over. Pings are appended without a
// check for duplicates: 3 present and 2 added give 5.
void CSystem::AddTransducer(const CTransducer& t)
{
    if (CTransducer* present = FindTransducer(t.transducerId))
    {
        present->pings.insert(present->pings.end(), t.pings.begin(), t.pings.end());
        present->MergeBeamList(t.beamList);
        return;
    }
    auto copy = std::make_unique<CTransducer>(t);
    copy->owner = this;
    transducers.push_back(std::move(copy));
}

// Returns the first match or null. The system keeps ownership, and the pointer stays good when the
// list grows, since the vector moves only the unique_ptrs.
CTransducer* CSystem::FindTransducer(std::int32_t transducerId) const
{
    for (const auto& t : transducers)
        if (t->transducerId == transducerId)
            return t.get();
    return nullptr;
}

std::int32_t CSystem::CountFootprints() const
{
    std::int32_t n = 0;
    for (const auto& t : transducers)
        n += t->CountFootprints();
    return n;
}

std::int32_t CSystem::CountValidFootprints() const
{
    std::int32_t n = 0;
    for (const auto& t : transducers)
        n += t->CountValidFootprints();
    return n;
}

std::int32_t CSystem::CountPings() const
{
    std::int32_t n = 0;
    for (const auto& t : transducers)
        n += static_cast<std::int32_t>(t->pings.size());
    return n;
}

std::int32_t CSystem::CountValidPings() const
{
    std::int32_t n = 0;
    for (const auto& t : transducers)
        n += t->CountValidPings(-1, -1);
    return n;
}

void CSystem::MarkAllBeams()
{
    for (auto& t : transducers)
        t->MarkBeams();
}

void CSystem::UnmarkAllBeams()
{
    for (auto& t : transducers)
        t->UnmarkBeams();
}

// True for types 1 to 3 and 7 to 10; 4 to 6 and the default 0 fall to false.
bool CSystem::HasFootprintType() const
{
    switch (systemType)
    {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}

// False for an empty list. Negative zero counts as zero, while NaN counts as non-zero.
bool CSystem::HasNonZeroValue() const
{
    return std::any_of(systemValues.begin(), systemValues.end(), [](double v) { return v != 0.0; });
}

// The target is reset first, so it has to be a different object from this one. It keeps the
// version 6 of a new system, and the flat lists and the error model are not carried over.
void CSystem::CopyHeader(CSystem& out) const
{
    out = CSystem();
    out.name = name;
    out.systemId = systemId;
    out.systemType = systemType;
    out.settingsBlock = settingsBlock;
    out.systemValues = systemValues;
    for (const auto& t : transducers)
    {
        CTransducer header;
        t->CopyHeaderTo(header);
        if (CTransducer* present = out.FindTransducer(header.transducerId))
        {
            present->MergeBeamList(header.beamList);
            continue;
        }
        header.owner = &out;
        out.transducers.push_back(std::make_unique<CTransducer>(header));
    }
}

bool CSystem::operator==(const CSystem& o) const
{
    if (transducers.size() != o.transducers.size())
        return false;
    for (std::size_t i = 0; i < transducers.size(); ++i)
        if (transducers[i].get() != o.transducers[i].get())
            return false;
    return version == o.version && name == o.name && systemId == o.systemId &&
           systemType == o.systemType && empty == o.empty && settingsBlock == o.settingsBlock &&
           transducerData == o.transducerData && pointData == o.pointData &&
           systemValues == o.systemValues;
}

} // namespace Kve::YWD2
