#pragma once
// A sensor head of a survey system, with the pings held in memory.
//
// Stored form, version 6 (77 bytes, written by default):
// | offset | type      | field                                  |
// |--------|-----------|----------------------------------------|
// | 0      | uint8     | version, 6                             |
// | 1      | int32     | systemId                               |
// | 5      | int32     | transducerId                           |
// | 9      | uint32    | nodeId                                 |
// | 13     | int32     | vehicleId                              |
// | 17     | uint32    | vehicleNodeId                          |
// | 21     | f64 x 3   | triple[0..2]                           |
// | 45     | f64 x 3   | roll, pitch, heading                   |
// | 69     | float32   | auxValue                               |
// | 73     | int32     | ping count, 0 (pings have own streams) |
// Version 5: systemId, transducerId, nodeId, triple, angles, auxValue, n and
// n embedded version-5 pings. Versions 1-4 (read): uint8 systemId, uint8
// transducerId [, uint32 nodeId (4)] [, triple (2+)] [, angles (3+)], n pings.

#include "core/CKVETime.h"
#include "core/ISerializable.h"
#include "pointdata/ywd2/CPing.h"

#include <map>
#include <set>
#include <vector>

namespace Kve::YWD2
{

class CSystem;

struct BeamListEntry
{
    std::int16_t beamId = 0;
    std::uint8_t flag = 1;
    bool operator==(const BeamListEntry&) const = default;
};

class CTransducer : public ISerializable
{
public:
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    std::int32_t vehicleId = 0;
    std::uint32_t vehicleNodeId = 0;
    std::uint32_t nodeId = 0;
    std::vector<CPing> pings;
    std::vector<BeamListEntry> beamList;
    std::map<std::int16_t, std::uint16_t> beamPositions;
    std::map<std::uint32_t, std::int32_t> pingIndex;
    double triple[3] = {0, 0, 0};
    double roll = 0, pitch = 0, heading = 0;
    float auxValue = 0;
    CSystem* owner = nullptr;
    std::set<std::int32_t> beamIds;

    CTransducer() = default;
    CTransducer(const CTransducer&) = default;
    CTransducer& operator=(const CTransducer& other);

    void CopyHeaderTo(CTransducer& out) const;
    void Clear();
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;

    void NumberPings();
    void RebuildIndexes();
    void MergeBeamList(const std::vector<BeamListEntry>& other);
    std::int32_t AddBeamIds(const CPing* ping);
    void SetBeamFlag(std::int16_t beamId, std::uint8_t flag);
    void SetTriple(double a, double b, double c);
    bool GetTriple(double& a, double& b, double& c) const;
    void SetMountAngles(double p, double r, double h);
    bool GetMountAngles(double& p, double& r, double& h) const;
    void ClearTriple();

    std::int32_t CountFootprints() const;
    std::int32_t CountValidFootprints() const;
    std::int32_t CountValidPings(std::int32_t first, std::int32_t last) const;
    std::int32_t MarkBeams();
    std::int32_t UnmarkBeams();
    CPing* FirstPing(bool validOnly);
    CPing* LastPing(bool validOnly);
    std::int32_t FindPingAtOrBefore(const CKVETime& t, std::int32_t from) const;
    std::int32_t FindPingAtOrAfter(const CKVETime& t, std::int32_t from) const;
    void ComputeCourses(std::vector<double>& out, std::int32_t start, std::int32_t window) const;

    bool operator==(const CTransducer& o) const;
    bool operator!=(const CTransducer& o) const { return !(*this == o); }

private:
    void ResetRecord();
};

} // namespace Kve::YWD2
