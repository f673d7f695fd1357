#pragma once
// A computed catenary (an anchor line, a work wire, a tug line or a pipe)
// with the status of its computation, shared by the anchor-handling and the
// pipe-handling results.
//
// Stored form (archive; every record starts with uint8 version 1):
//   CatenaryCalculatorStatus: uint8 1; int32 method; int32 error code;
//     text message; text details; double real value; time; int32 touchdown method
//   CatenaryResult: uint8 1; int32 id; status; uint32 n; n x 40-byte vertex
//   vertex: 0 float x, 4 y, 8 z, 12 clearance; 16 uint8 flags; 17 seven
//     zero bytes; 24 double tension; 32 int32 integer; 36 four zero bytes

#include "core/CKVETime.h"
#include "core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::Anchor
{

struct Point3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const Point3&) const = default;
};

class CatenaryCalculatorStatus : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = CatenaryCalculatorStatus(); }
    bool operator==(const CatenaryCalculatorStatus& o) const;

    std::int32_t method = 0;
    std::int32_t errorCode = 0;
    std::string errorMessage;
    std::string errorDetails;
    double realValue = 0.0;
    CKVETime time;
    std::int32_t touchdownMethod = 0;
};

struct CatenaryVertex
{
    static constexpr std::size_t kStoredSize = 40;

    /// On the seabed: flag value 2 set and no clearance left.
    bool OnSeabed() const { return (flags & 2) != 0 && clearance <= 0.0f; }
    bool operator==(const CatenaryVertex&) const = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float clearance = 0.0f;
    std::uint8_t flags = 0;
    double tension = 0.0;
    std::int32_t integer1 = 0;
};

class CatenaryResult : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = CatenaryResult(); }
    bool operator==(const CatenaryResult& o) const;

    void Reserve(std::size_t count) { vertices.reserve(count); }
    void AddVertex(const CatenaryVertex& vertex) { vertices.push_back(vertex); }
    /// The first vertex on the seabed, or null.
    const CatenaryVertex* FindTouchdownVertex() const;
    /// With h 0, the first seabed vertex when there is one; otherwise the
    /// vertex of least clearance (the earlier on ties), the scan ending
    /// after the first vertex whose z lies within 0.09 of a non-zero h.
    const CatenaryVertex* FindClearanceVertex(double h) const;
    /// Total 3-D length; `onSeabed` the part between seabed vertices.
    double GetLength(double& onSeabed) const;
    /// 3-D length down to the first seabed vertex (0 when the line starts
    /// there); `horizontal` the horizontal distance to that vertex (0 without one).
    double GetSuspendedLength(double& horizontal) const;

    std::int32_t id = 0;
    CatenaryCalculatorStatus status;
    std::vector<CatenaryVertex> vertices;
};

} // namespace Kve::Anchor
