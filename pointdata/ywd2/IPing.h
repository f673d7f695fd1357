/*
 * Gives callers one abstract interface for reading and editing a ping, so they need not know which
 * form stands behind it. Ping-wide values take no argument, while per-beam values are looked up by
 * beam position. The getters are const and the few editing calls at the end are not, so a const
 * IPing can only be read.
 */
#pragma once
// What every reader sees of a ping, whether it was decoded (CPing) or is
// answered from the raw record bytes (PingView). i is a beam position,
// 0-based; positions are metres (x, y, z).

#include "core/CKVETime.h"
#include "pointdata/ywd2/Resolution.h"
#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>

namespace Kve::YWD2
{

// A forward declaration is enough here, because the interface only passes a pointer to the type.
class CYWDNodeData;

// Seconds between MJD day 0 and 1970-01-01.
inline constexpr double kUnixEpochSeconds = 3'506'716'800.0;

// Each field starts at 0, so a value that was not filled in looks the same as a measured zero.
struct TpuInputValues
{
    double soundVelocity = 0; // m/s
    double horizontalTpu = 0; // m
    double verticalTpu = 0;   // m
    double roll = 0;          // rad
    double pitch = 0;         // rad
    double heading = 0;       // rad
};

class IPing
{
public:
    // Virtual so that deleting a ping through an IPing pointer runs the destructor of the derived
    // class.
    virtual ~IPing() = default;
    virtual std::int32_t GetFileIndex() const = 0;
    virtual std::uint32_t GetRecordOffset() const = 0;
    virtual std::int32_t GetSystemKey() const = 0;
    virtual std::int32_t GetTransducerKey() const = 0;
    virtual std::uint32_t GetPingId() const = 0;
    virtual std::uint32_t GetPingNumber() const = 0;
    virtual CKVETime GetTime() const = 0;
    virtual double GetTimeSeconds() const = 0;
    // A double is needed: near 1.7e9 seconds a float moves in steps of 128 seconds. The constant
    // above is 40587 days (the MJD of 1970-01-01) x 86400 seconds.
    virtual double GetUnixTime() const = 0;
    virtual float GetWord1() const = 0;
    virtual float GetWord2() const = 0;
    virtual Position GetBeamOrigin1(std::int32_t i) const = 0;
    virtual Position GetReferencePosition1() const = 0;
    virtual Position GetBeamOrigin2(std::int32_t i) const = 0;
    virtual Position GetReferencePosition2() const = 0;
    virtual TpuInputValues GetTpuInput() const = 0;
    virtual float GetValue1() const = 0;
    virtual void GetStatus(std::uint32_t& status) const = 0;
    virtual float GetTide() const = 0;
    virtual CYWDNodeData* GetNodeData() const = 0;
    // Positions run from 0 to one less than this, so 256 beams end at i = 255.
    virtual std::int32_t GetBeamCount() const = 0;
    virtual Position GetRawOffset(std::int32_t i) const = 0;
    virtual Position GetValidatedOffset(std::int32_t i) const = 0;
    virtual Position GetBeamOriginBelow(std::int32_t i) const = 0;
    virtual Position GetRawFootprintPosition(std::int32_t i) const = 0;
    virtual Position GetValidatedFootprintPosition(std::int32_t i) const = 0;
    virtual std::uint16_t GetBeamId(std::int32_t i) const = 0;
    // The pointer is to const, so a change of status has to go through SetBeamStatus or
    // ApplyStatusMaskToAll.
    virtual const StatusPair* GetBeamStatus(std::int32_t i) const = 0;
    virtual std::uint8_t GetBeamQuality(std::int32_t i) const = 0;
    virtual float GetBeamIntensity(std::int32_t i) const = 0;
    virtual double GetTravelTime(std::int32_t i) const = 0;
    virtual bool HasTpu() const = 0;
    virtual float GetHorizontalTpu(std::int32_t i) const = 0;
    virtual float GetVerticalTpu(std::int32_t i) const = 0;
    virtual bool HasLaunchAngles() const = 0;
    virtual float GetLaunchAzimuth(std::int32_t i) const = 0;
    virtual float GetLaunchDepression(std::int32_t i) const = 0;
    virtual double GetMeanDepth(std::int32_t step) const = 0;
    virtual void SetBeamStatus(std::int32_t i, const StatusPair& status) = 0;
    virtual void ApplyStatusMaskToAll(const StatusMask& mask) = 0;
    virtual void SetBeamPosition(std::int32_t i, double x, double y, double z, bool heightOnly) = 0;
    virtual void SetBeamOffset(std::int32_t i, double dx, double dy, double dz,
                               bool heightOnly) = 0;
};

} // namespace Kve::YWD2
