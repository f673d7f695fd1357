/*
 * Stores and loads the survey set-up as nested version-1 blocks and answers lookups on it.
 * CConfiguration writes its own fields and a vehicle count, then hands the archive to each
 * vehicle, which does the same for its node definitions. Reading follows the same path and must
 * take the fields in just the order they were written, since the format carries no field names.
 * Lookups of a vehicle or node definition return copies, and a failed one returns a default object
 * whose IsValid is false.
 */
#include "pointdata/ywd2/CConfiguration.h"

#include "core/CountedStrings.h"
#include "core/IArchive.h"
#include "pointdata/ywd2/ReadCounted.h"

#include <cstring>

namespace Kve::YWD2
{

namespace
{

void WriteTriple(IArchive& ar, const std::array<double, 3>& t)
{
    ar.WriteDouble(t[0]).WriteDouble(t[1]).WriteDouble(t[2]);
}

void ReadTriple(IArchive& ar, std::array<double, 3>& t)
{
    ar.ReadDouble(t[0]);
    ar.ReadDouble(t[1]);
    ar.ReadDouble(t[2]);
}

// Takes the one-byte version that opens each block; a value other than 1 is reported under error 7
// with the tag naming the block type.
void CheckVersion(IArchive& ar, const char* tag)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(7, tag);
}

} // namespace

void CNodeDefinition::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteInt32(id).WriteInt32(nodeId);
    WriteCountedString(ar, name);
    WriteTriple(ar, firstTriple);
    WriteTriple(ar, secondTriple);
}

void CNodeDefinition::serialize_from(IArchive& ar)
{
    CheckVersion(ar, "CNodeDefinition");
    ar.ReadInt32(id);
    ar.ReadInt32(nodeId);
    ReadCountedString(ar, name);
    ReadTriple(ar, firstTriple);
    ReadTriple(ar, secondTriple);
}

bool CNodeDefinition::operator==(const CNodeDefinition& o) const
{
    // Comparing bytes makes 0.0 and -0.0 differ, while a NaN equals a NaN of the same bits; plain
    // == would do the reverse in both cases.
    return id == o.id && nodeId == o.nodeId && name == o.name &&
           std::memcmp(firstTriple.data(), o.firstTriple.data(), sizeof firstTriple) == 0 &&
           std::memcmp(secondTriple.data(), o.secondTriple.data(), sizeof secondTriple) == 0;
}

CNodeDefinition CYWDVehicle::FindNodeDefinition(std::int32_t nodeId) const
{
    for (const CNodeDefinition& d : nodeDefinitions)
        if (d.nodeId == nodeId)
            return d;
    // The default definition has id 0 and nodeId 0, so callers can tell a miss by IsValid.
    return {};
}

void CYWDVehicle::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1);
    WriteCountedString(ar, name);
    ar.WriteInt32(id).WriteInt32(refNodeId).WriteInt32(
        static_cast<std::int32_t>(nodeDefinitions.size()));
    for (const CNodeDefinition& d : nodeDefinitions)
        d.serialize_to(ar, 0);
}

void CYWDVehicle::serialize_from(IArchive& ar)
{
    CheckVersion(ar, "YWD VEHICLE");
    ReadCountedString(ar, name);
    ar.ReadInt32(id);
    ar.ReadInt32(refNodeId);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    ReadCounted(
        ar, n, nodeDefinitions, [](IArchive& a, CNodeDefinition& d) { d.serialize_from(a); },
        "YWD VEHICLE");
}

CYWDVehicle CConfiguration::FindVehicle(std::int32_t id) const
{
    for (const CYWDVehicle& v : vehicles)
        if (v.id == id)
            return v;
    return {};
}

CYWDVehicle CConfiguration::FindVehicleOfNode(std::int32_t nodeId) const
{
    // A definition counts only if its own id is positive as well: nodeId 5 with id 0 fails
    // IsValid, and the search goes on to the next vehicle.
    for (const CYWDVehicle& v : vehicles)
        if (v.FindNodeDefinition(nodeId).IsValid())
            return v;
    return {};
}

std::vector<CNodeDefinition> CConfiguration::GetAllNodeDefinitions() const
{
    std::vector<CNodeDefinition> out;
    for (const CYWDVehicle& v : vehicles)
        out.insert(out.end(), v.nodeDefinitions.begin(), v.nodeDefinitions.end());
    return out;
}

void CConfiguration::AddVehicle(const std::string& name)
{
    CYWDVehicle v;
    v.name = name;
    // Both ids must be above zero for IsValid to hold.
    v.id = 1;
    v.refNodeId = 1;
    vehicles.push_back(v);
}

void CConfiguration::SetVehicle(const CYWDVehicle& v)
{
    // The first vehicle with the same id is replaced whole, its node definitions included; an id
    // not found is appended.
    for (CYWDVehicle& mine : vehicles)
        if (mine.id == v.id)
        {
            mine = v;
            return;
        }
    vehicles.push_back(v);
}

std::string CConfiguration::GetVehicleName() const
{
    return vehicles.empty() ? "Undefined" : vehicles.front().name;
}

void CConfiguration::SetVehicleName(const std::string& name)
{
    if (vehicles.empty())
        AddVehicle(name);
    else
        vehicles.front().name = name;
}

bool CConfiguration::HasVehicle(std::int32_t id) const
{
    for (const CYWDVehicle& v : vehicles)
        if (v.id == id)
            return true;
    return false;
}

void CConfiguration::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1);
    WriteCountedString(ar, projectName);
    WriteCountedString(ar, userName);
    ar.WriteInt32(flag ? 1 : 0).WriteInt32(static_cast<std::int32_t>(vehicles.size()));
    for (const CYWDVehicle& v : vehicles)
        v.serialize_to(ar, 0);
}

void CConfiguration::serialize_from(IArchive& ar)
{
    CheckVersion(ar, "YWD CONFIGURATION");
    ReadCountedString(ar, projectName);
    ReadCountedString(ar, userName);
    std::int32_t f = 0, n = 0;
    ar.ReadInt32(f);
    // Written as 0 or 1, but any non-zero value reads as true.
    flag = f != 0;
    ar.ReadInt32(n);
    ReadCounted(
        ar, n, vehicles, [](IArchive& a, CYWDVehicle& v) { v.serialize_from(a); },
        "YWD CONFIGURATION");
}

} // namespace Kve::YWD2
