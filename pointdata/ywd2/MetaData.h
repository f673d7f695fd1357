#pragma once
// The meta-data record of a point-data file (record type 11).
//
// Version 1: u8 1, f64 chainageMin, f64 chainageMax, i32 fixNumberMin,
// i32 fixNumberMax, 16 bytes recordingId, i32 splitSequenceNr, bool
// lastOfSequence (46 bytes so far), CConfiguration, CGeodetic, then the
// systems block:
//   i32 N; N x (CSystem, i32 T, T x CTransducer);
//   i32 M (0 when a system has type 6, else 1); M groups as above, written
//   as one default system with one default transducer and dropped on reading.

#include "core/ISerializable.h"
#include "pointdata/ywd2/CConfiguration.h"
#include "pointdata/ywd2/CGeodetic.h"
#include "pointdata/ywd2/CSystem.h"

#include <array>
#include <vector>

namespace Kve::YWD2
{

class MetaData : public ISerializable
{
public:
    std::vector<CSystem> systems;
    CConfiguration configuration;
    CGeodetic geodetic;
    double chainageMin = 0.0;
    double chainageMax = 0.0;
    std::int32_t fixNumberMin = -1;
    std::int32_t fixNumberMax = -1;
    std::array<unsigned char, 16> recordingId{};
    std::int32_t splitSequenceNr = 0;
    bool lastOfSequence = false;

    void Clear();
    CSystem* FindSystem(std::int32_t systemId);
    const CSystem* FindSystem(std::int32_t systemId) const;
    CNodeDefinition FindNodeDefinition(std::int32_t systemId, std::int32_t transducerId) const;
    // 8-4-4-4-12 hexadecimal, bytes in stored order.
    std::string RecordingIdText() const;

    void serialize_to(IArchive& archive, unsigned version) const override;
    // A refused version is reported with code 0.
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
