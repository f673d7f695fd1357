#pragma once
// One sounding of one transducer: a reference position, beams with offsets
// from it, and the companions stored as records of their own (raw footprints,
// uncertainties, launch angles, attribute values). The validated ping record
// (type 19) is this class's stored form:
//
// Version 7 (current; 5 can still be written, 1-6 are read):
// | offset    | type        | field                                        |
// |-----------|-------------|----------------------------------------------|
// | 0         | uint8       | version, 7                                   |
// | 1         | float64     | timeSeconds                                  |
// | 9         | float64[3]  | rawReference                                 |
// | 33        | float64[3]  | validatedReference                           |
// | 57        | int32[3]    | appliedShift                                 |
// | 69        | int16       | tideCm                                       |
// | 71        | uint32      | status                                       |
// | 75        | uint32      | pingId                                       |
// | 79        | uint32      | pingNumber                                   |
// | 83        | uint16      | word1                                        |
// | 85        | uint16      | word2                                        |
// | 87        | float32     | value1                                       |
// | 91        | float32     | zOffset                                      |
// | 95        | int32       | n beam origins                               |
// | 99        | n x 10      | dx, dy, dz, extra (int16), heading (uint16)  |
// | 99+10n    | variable    | footprint information                        |
// | then      | 16          | TpuInput                                     |
// | then      | variable    | beam block: int32 m; m x (int16 id, int16    |
// |           |             | dx, dy, dz, uint32 status, uint32 statusEx); |
// |           |             | uint8 quality flag [+ m bytes]; uint8        |
// |           |             | intensity flag [+ f32 min, f32 scale, m u16] |
// Version 6: beam entries without statusEx. Versions 1-5: integer reference
// positions and one legacy footprint record per beam (see CPingStorage.cpp).

#include "core/ISerializable.h"
#include "pointdata/ywd2/AttributeContainer.h"
#include "pointdata/ywd2/AttributeLayout.h"
#include "pointdata/ywd2/Beam.h"
#include "pointdata/ywd2/BeamIdIndex.h"
#include "pointdata/ywd2/CRawFootPrintCollection.h"
#include "pointdata/ywd2/CTpuContainer.h"
#include "pointdata/ywd2/FootPrintInfo.h"
#include "pointdata/ywd2/IPing.h"
#include "pointdata/ywd2/LaunchAngles.h"
#include "pointdata/ywd2/RawPingMemory.h"

#include <memory>
#include <vector>

namespace Kve::YWD2
{

class CYWDNodeData;

class CPing : public ISerializable, public IPing
{
public:
    static constexpr std::uint32_t StatusInvalid = 0x30000;
    static constexpr std::uint32_t StatusValid = 0x40000;
    static constexpr std::uint32_t StatusMarked = 0x200000;
    static constexpr std::uint32_t StatusFlagged = 0x400000;

    std::shared_ptr<RawPingMemory> raw;
    std::uint8_t detached = 0;
    double timeSeconds = 0.0;
    double rawReference[3] = {0, 0, 0};
    double validatedReference[3] = {0, 0, 0};
    std::uint32_t status = 0;
    std::int16_t tideCm = 0;
    std::vector<Beam> beams;
    CRawFootPrintCollection rawFootprints;
    CTpuContainer tpu;
    LaunchAngles launchAngles;
    std::int32_t appliedShift[3] = {0, 0, 0};
    std::uint32_t pingId = 0;
    std::uint32_t pingNumber = 0;
    std::vector<BeamOrigin> beamOrigins;
    std::uint16_t word1 = 0;
    std::uint16_t word2 = 0;
    float value1 = 0.0f;
    float zOffset = 0.0f;
    std::int16_t markCount = 0;
    BeamIdIndex beamIndex;
    TpuInput tpuInput;
    CYWDNodeData* node = nullptr;
    FootPrintInfo::Container footprintInfo;
    std::vector<AttributeContainer> attributes;
    AttributeLayout attributeLayout;
    std::uint32_t recordOffset = 0;

    CPing() = default;
    CPing(std::shared_ptr<RawPingMemory> memory, bool attachPings);
    CPing(const CPing& other) = default;
    CPing& operator=(const CPing& other);
    void Assign(const CPing& other) { *this = other; }
    ~CPing() override = default;

    void LoadFromRaw(std::shared_ptr<RawPingMemory> memory, bool attachPings);
    void Reset();

    // 0 or 7 writes version 7, 5 writes version 5.
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    static std::int32_t GetVersion() { return 7; }

    // ---- IPing ----
    std::int32_t GetFileIndex() const override;
    std::uint32_t GetRecordOffset() const override { return recordOffset; }
    std::int32_t GetSystemKey() const override { return raw ? raw->systemKey : 0; }
    std::int32_t GetTransducerKey() const override { return raw ? raw->transducerKey : 0; }
    std::uint32_t GetPingId() const override { return pingId; }
    std::uint32_t GetPingNumber() const override { return pingNumber; }
    CKVETime GetTime() const override;
    double GetTimeSeconds() const override { return timeSeconds; }
    double GetUnixTime() const override { return timeSeconds - kUnixEpochSeconds; }
    float GetWord1() const override { return word1 / 10.0f; }
    float GetWord2() const override { return word2 / 10.0f; }
    Position GetBeamOrigin1(std::int32_t i) const override;
    Position GetReferencePosition1() const override;
    Position GetBeamOrigin2(std::int32_t i) const override;
    Position GetReferencePosition2() const override;
    TpuInputValues GetTpuInput() const override;
    float GetValue1() const override { return value1; }
    void GetStatus(std::uint32_t& out) const override { out = status; }
    float GetTide() const override;
    CYWDNodeData* GetNodeData() const override { return node; }
    std::int32_t GetBeamCount() const override { return static_cast<std::int32_t>(beams.size()); }
    Position GetRawOffset(std::int32_t i) const override;
    Position GetValidatedOffset(std::int32_t i) const override;
    Position GetBeamOriginBelow(std::int32_t i) const override;
    Position GetRawFootprintPosition(std::int32_t i) const override;
    Position GetValidatedFootprintPosition(std::int32_t i) const override;
    std::uint16_t GetBeamId(std::int32_t i) const override
    {
        return beams[static_cast<std::size_t>(i)].beamId;
    }
    const StatusPair* GetBeamStatus(std::int32_t i) const override
    {
        return &beams[static_cast<std::size_t>(i)].status;
    }
    std::uint8_t GetBeamQuality(std::int32_t i) const override
    {
        return beams[static_cast<std::size_t>(i)].quality;
    }
    float GetBeamIntensity(std::int32_t i) const override
    {
        return beams[static_cast<std::size_t>(i)].intensity;
    }
    double GetTravelTime(std::int32_t i) const override;
    bool HasTpu() const override { return !tpu.horizontal.empty() || !tpu.vertical.empty(); }
    float GetHorizontalTpu(std::int32_t i) const override
    {
        return i < 0 ? 0.0f : tpu.GetHorizontal(static_cast<std::uint32_t>(i));
    }
    float GetVerticalTpu(std::int32_t i) const override
    {
        return i < 0 ? 0.0f : tpu.GetVertical(static_cast<std::uint32_t>(i));
    }
    bool HasLaunchAngles() const override { return !launchAngles.angles.empty(); }
    float GetLaunchAzimuth(std::int32_t i) const override;
    float GetLaunchDepression(std::int32_t i) const override;
    double GetMeanDepth(std::int32_t step) const override;
    void SetBeamStatus(std::int32_t i, const StatusPair& s) override;
    void ApplyStatusMaskToAll(const StatusMask& mask) override;
    void SetBeamPosition(std::int32_t i, double x, double y, double z, bool heightOnly) override;
    void SetBeamOffset(std::int32_t i, double dx, double dy, double dz, bool heightOnly) override;

    // ---- time, identity, positions ----
    void SetTime(const CKVETime& t) { SetTimeSeconds(t.TotalSeconds()); }
    void SetTimeSeconds(double seconds);
    void SetPingId(std::uint32_t id);
    // which: 1 raw, 2 validated, 3 both.
    void SetReferencePosition(int which, double x, double y, double z);
    Position GetReferencePosition(int variant) const;
    bool GetBeamPosition(int variant, std::int32_t i, Position& out) const;

    void AttachNode(CYWDNodeData* n);
    void DetachNode();
    void ApplyNodeStatus();
    void ShiftValidated(double dx, double dy, double dz);
    void UndoShift();
    void ClearShift() { appliedShift[0] = appliedShift[1] = appliedShift[2] = 0; }

    // ---- beams ----
    void ResizeBeams(std::size_t n);
    void AppendBeam(const Beam& beam, const RawFootprint& raw);
    void RemoveBeam(std::int32_t i);
    bool RemoveBeamById(std::uint16_t id);
    void RebuildBeamIndex();
    std::int32_t ValidBeamCount() const;
    std::int32_t IndexOfBeam(std::uint16_t id) const;

    std::int64_t GetBeamStatusById(std::uint16_t id) const;
    std::int64_t GetBeamStatusExById(std::uint16_t id) const;
    bool SetBeamStatusById(std::uint16_t id, std::uint32_t s);
    bool SetBeamStatusExById(std::uint16_t id, std::uint32_t x);
    std::int32_t GetBeamQualityById(std::uint16_t id) const;
    bool SetBeamQualityById(std::uint16_t id, std::uint8_t q);
    double GetBeamIntensityById(std::uint16_t id) const;
    bool SetBeamIntensityById(std::uint16_t id, float v);
    bool GetRawFootprintPositionById(std::uint16_t id, Position& out) const;
    bool GetValidatedFootprintPositionById(std::uint16_t id, Position& out) const;
    bool SetBeamPositionById(std::uint16_t id, double x, double y, double z, bool heightOnly);
    void SetRawFootprintPosition(std::int32_t i, double x, double y, double z, bool heightOnly);

    bool GetOuterBeams(Position& first, Position& last, std::uint32_t* firstStatus = nullptr,
                       std::uint32_t* lastStatus = nullptr) const;
    void FindOuterBeams(std::int32_t& first, std::int32_t& last) const;
    double GetNadirDepth(bool validated) const;
    Position GetValidatedMinusRaw(std::int32_t i) const;

    // ---- status ----
    void PropagateStatus();
    void MarkBeams();
    void UnmarkBeams();
    void FlagBeams();
    void UnflagBeams();

    // ---- combining ----
    void InterpolateFrom(const CPing& a, const CPing& b, double t1, double t2, double t);
    // Re-expresses other's beams (in place in other) relative to this ping and
    // takes them over: a beam of the same id is replaced, others appended.
    void MergeBeamsFrom(CPing& other, bool copyTime);
    void CopyFootprintInfo(const FootPrintInfo::Container& other) { footprintInfo = other; }

    // ---- attribute values ----
    bool EnsureAttribute(const Attribute& a);
    AttributeContainer* AttributeList(std::int32_t catalogueIndex);

    bool operator==(const CPing& o) const;
    bool operator!=(const CPing& o) const { return !(*this == o); }

private:
    // beamsDone: the beams were indexed and given the ping's status as read.
    void FinishRead(std::uint8_t version, bool beamsDone = false);
    bool ReadFixedPartInPlace(IArchive& ar, std::int32_t& originCount);
    // True when it indexed the beams and propagated the status as it read.
    bool ReadBeamBlock(IArchive& ar, bool withStatusEx);
    void ReadBeamBlockApart(IArchive& ar, std::int32_t m, bool withStatusEx);
    void WriteBeamBlock(IArchive& ar) const;
    void ReadLegacyFootprints(IArchive& ar, std::int32_t m);
    void WriteLegacyFootprints(IArchive& ar) const;
    void StoreBeamOffset(Beam& beam, double dx, double dy, double dz, bool heightOnly);
    Position NodeRaw() const;
    Position NodeValidated() const;
};

} // namespace Kve::YWD2
