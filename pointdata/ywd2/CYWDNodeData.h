#pragma once
// One position fix of one node at one time, as stored in a point-data file.
// Positions are integers in the resolution held in `status` (mask
// 0x11800000).
//
// Stored form, version 4 (88 bytes; version 3 can still be written):
// | offset | type     | field               |
// |--------|----------|---------------------|
// | 0      | uint8    | version, 4          |
// | 1      | float64  | time (s since MJD 0)|
// | 9      | uint16   | objectId            |
// | 11     | int16    | adjustmentId        |
// | 13     | int32    | nodeId              |
// | 17     | int32[3] | rawPosition         |
// | 29     | int32[3] | validatedPosition   |
// | 41     | int32[3] | appliedShift        |
// | 53     | int16    | tideCm              |
// | 55     | float32  | heading             |
// | 59     | float32  | pitch               |
// | 63     | float32  | roll                |
// | 67     | float32  | heave               |
// | 71     | float32  | depthBelowWaterline |
// | 75     | uint32   | status              |
// | 79     | uint32   | nodeStatus          |
// | 83     | int32    | posMode             |
// | 87     | uint8    | update              |
// Version 3 (75 bytes): time, the three position triples, tideCm, heading,
// pitch, roll, heave, status, nodeStatus, posMode. Version 2 (71) lacks
// posMode, version 1 (67) also nodeStatus.

#include "core/CKVETime.h"
#include "core/ISerializable.h"
#include "pointdata/ywd2/Resolution.h"

#include <cstdint>
#include <string>

namespace Kve::YWD2
{

class CYWDNodeData : public ISerializable
{
public:
    static constexpr std::uint32_t StatusTideApplied = 0x80000;
    static constexpr std::uint32_t StatusInvalid = 0x30000;
    static constexpr std::uint32_t StatusValid = 0x40000;

    std::int32_t objectId = 0;
    std::int32_t adjustmentId = 0;
    std::int32_t nodeId = 0;
    CKVETime time;
    std::int32_t rawPosition[3] = {0, 0, 0};
    std::int32_t validatedPosition[3] = {0, 0, 0};
    std::int32_t appliedShift[3] = {0, 0, 0};
    std::int16_t tideCm = 0;
    std::uint8_t update = 0;
    std::uint32_t nodeStatus = 0;
    std::uint32_t status = 0;
    std::int32_t posMode = 0;
    float heading = 0;
    float roll = 0;
    float pitch = 0;
    float heave = 0;
    float depthBelowWaterline = 0;

    // version 0 or 4 writes version 4, 3 writes version 3.
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    static std::int32_t GetVersion() { return 4; }

    std::uint32_t Resolution() const { return status & ResolutionMask; }
    Position GetOffsetPosition(std::int32_t a, std::int32_t b, std::int32_t c) const;
    // Stores metres into the raw position (selector bit 0) and/or the
    // validated position (bit 1) under the resolution of `status`, coarsened
    // when a value does not fit; the other position is re-expressed then.
    void SetOffsetPosition(std::uint8_t selector, const Position& p);
    void SetOffsetPosition(std::uint8_t selector, double x, double y, double z);
    // variant 1: raw; anything else: validated.
    Position GetPosition(int variant) const;
    std::string GetStatusText() const;

    // Moves the validated position; returns the change of the z integer.
    std::int32_t Shift(double dx, double dy, double dz);
    std::int32_t UndoShift();
    // Applies a tide (metres) to the validated height, replacing one applied
    // before; returns the tide in cm.
    std::int32_t ApplyTide(double metres);
    void RemoveTide();
    void Clear();

    static CYWDNodeData Interpolate(double seconds, const CYWDNodeData& a, const CYWDNodeData& b);
    static CYWDNodeData Interpolate(const CKVETime& t, const CYWDNodeData& a,
                                    const CYWDNodeData& b);

    bool operator==(const CYWDNodeData& other) const;
    bool operator!=(const CYWDNodeData& other) const { return !(*this == other); }
    bool operator<(const CYWDNodeData& other) const { return time < other.time; }

private:
    void StoreValidated(const Position& p);
};

} // namespace Kve::YWD2
