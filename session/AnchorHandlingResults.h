#pragma once
// Results of an anchor-handling computation, published by the controller in
// "ANCHOR_RES_BUFFER": per anchor its line, positions and tug, per tug its
// lines, and the rig position.
//
// Stored form (archive; every record starts with uint8 version 1):
//   AnchorPosition: uint8 1; 120 bytes: 0 int32 integer 1, 4 int32 integer 2,
//     8 double x, 16 y, 24 z, 32..87 seven doubles, 88 double (1.0),
//     96 double (1.0), 104 four zero bytes, 108 int32 day, 112 double seconds
//   AnchorResult: uint8 1; int32 id; text name; int32 mode; int32 integer 1;
//     position 1; position 2; double length; time; catenary; int32 tug id;
//     text second; position 3; work-wire catenary; text third
//   TugResult: uint8 1; int32 id; int32 integer 1; position; double length;
//     catenary; double real 1; second catenary; text
//   AnchorHandlingResults: uint8 1; uint32 integer 1; time; uint32 1 and the rig
//     position; uint32 n, n anchors; uint32 m, m tugs; double real 1, real 2

#include "session/CatenaryResult.h"

#include <array>

namespace Kve::Anchor
{

class AnchorPosition : public Kve::ISerializable
{
public:
    static constexpr std::size_t kStoredSize = 120;

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = AnchorPosition(); }
    bool operator==(const AnchorPosition& o) const;

    /// The 120 raw bytes; `ReadRaw` keeps the time object and takes only
    /// its day and seconds.
    void WriteRaw(unsigned char* raw) const;
    void ReadRaw(const unsigned char* raw);

    std::int32_t integer1 = 0;
    std::int32_t integer2 = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::array<double, 7> values{};
    double value88 = 1.0;
    double value96 = 1.0;
    CKVETime time;
};

class AnchorResult : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = AnchorResult(); }
    bool operator==(const AnchorResult& o) const;

    void SetPosition1(const AnchorPosition& position) { position1 = position; }
    /// Tension at the first and the last vertex of the line, and at the last
    /// vertex of the work wire; 0 without vertices.
    double GetWinchTension() const;
    double GetAnchorTension() const;
    double GetWorkWireTension() const;
    /// The clearance vertex as a position (relative to position 3 in mode 3,
    /// else position 1); false (and zeros) without one.
    bool GetClearancePoint(Point3& point, double& clearance) const;
    /// The line's last vertex as a position; its height is position 1's z
    /// plus the vertex's z less its clearance.
    bool GetCatenaryEndPoint(Point3& point) const;

    std::int32_t id = 0;
    std::string name;
    std::string secondText;
    std::string thirdText;
    std::int32_t mode = 0;
    std::int32_t integer1 = 0;
    AnchorPosition position1;
    AnchorPosition position2;
    AnchorPosition position3;
    double catenaryLength = 0.0;
    CKVETime time;
    CatenaryResult catenary;
    CatenaryResult workWireCatenary;
    std::int32_t tugId = 0;
};

class TugResult : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = TugResult(); }
    bool operator==(const TugResult& o) const;

    /// The least-clearance vertex of the second catenary, relative to the position.
    bool GetClearancePoint(Point3& point, double& clearance) const;

    std::int32_t id = 0;
    std::int32_t integer1 = 0;
    AnchorPosition position;
    double tugLength = 0.0;
    CatenaryResult catenary;
    double real1 = 0.0;
    CatenaryResult secondCatenary;
    std::string text;
};

class AnchorHandlingResults : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = AnchorHandlingResults(); }
    bool operator==(const AnchorHandlingResults& o) const;

    const AnchorResult* FindAnchor(std::int32_t id) const;
    const TugResult* FindTug(std::int32_t id) const;

    std::uint32_t integer1 = 0;
    CKVETime time;
    AnchorPosition position;
    std::vector<AnchorResult> anchors;
    std::vector<TugResult> tugs;
    double real1 = 0.0;
    double real2 = 0.0;
};

/// The point of a vertex of `catenary` at the clearance height `h` relative to `base`.
bool ClearancePoint(const CatenaryResult& catenary, double h, const AnchorPosition& base, Point3& point,
                    double& clearance);

} // namespace Kve::Anchor
