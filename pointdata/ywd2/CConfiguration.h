#pragma once
// The survey set-up: vehicles with their node definitions, project and user.
//
// CNodeDefinition v1: u8 1, i32 id, i32 nodeId, counted name, f64[3] first,
//   f64[3] second (58 bytes with an empty name).
// CYWDVehicle v1: u8 1, counted name, i32 id, i32 refNodeId, i32 n, n node
//   definitions (14 bytes when empty).
// CConfiguration v1: u8 1, counted projectName, counted userName, i32 flag,
//   i32 n, n vehicles (11 bytes when empty).

#include "core/ISerializable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2
{

class CNodeDefinition : public ISerializable
{
public:
    std::int32_t id = 0;
    std::int32_t nodeId = 0;
    std::string name;
    std::array<double, 3> firstTriple{};
    std::array<double, 3> secondTriple{};

    bool IsValid() const { return id > 0 && nodeId > 0; }
    void SetId(std::int32_t v) { id = v; }
    void SetNodeId(std::int32_t v) { nodeId = v; }
    void SetName(const std::string& v) { name = v; }
    void SetFirstTriple(double x, double y, double z) { firstTriple = {x, y, z}; }
    void SetSecondTriple(double x, double y, double z) { secondTriple = {x, y, z}; }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    // Triples compare bit for bit.
    bool operator==(const CNodeDefinition& o) const;
};

class CYWDVehicle : public ISerializable
{
public:
    std::string name;
    std::int32_t id = 0;
    std::int32_t refNodeId = 0;
    std::vector<CNodeDefinition> nodeDefinitions;

    void Clear() { *this = CYWDVehicle(); }
    bool IsValid() const { return id > 0 && refNodeId > 0; }
    void SetName(const std::string& v) { name = v; }
    void SetId(std::int32_t v) { id = v; }
    void SetRefNodeId(std::int32_t v) { refNodeId = v; }
    void AddNodeDefinition(const CNodeDefinition& d) { nodeDefinitions.push_back(d); }
    CNodeDefinition FindNodeDefinition(std::int32_t nodeId) const;

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CYWDVehicle& o) const
    {
        return name == o.name && id == o.id && refNodeId == o.refNodeId &&
               nodeDefinitions == o.nodeDefinitions;
    }
};

class CConfiguration : public ISerializable
{
public:
    std::vector<CYWDVehicle> vehicles;
    std::string projectName;
    std::string userName;
    bool flag = false;

    void Clear() { *this = CConfiguration(); }
    CYWDVehicle FindVehicle(std::int32_t id) const;
    CYWDVehicle FindVehicleOfNode(std::int32_t nodeId) const;
    std::vector<CYWDVehicle> GetVehicles() const { return vehicles; }
    std::vector<CNodeDefinition> GetAllNodeDefinitions() const;
    void AddVehicle(const std::string& name);
    void SetVehicle(const CYWDVehicle& v);
    std::string GetVehicleName() const;
    void SetVehicleName(const std::string& name);
    bool HasVehicle(std::int32_t id) const;

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CConfiguration& o) const
    {
        return projectName == o.projectName && userName == o.userName && flag == o.flag &&
               vehicles == o.vehicles;
    }
    bool operator!=(const CConfiguration& o) const { return !(*this == o); }
};

} // namespace Kve::YWD2
