#pragma once
// The controller's latest raw observations, per output and system: each
// entry holds the system's observation definitions, the shared-memory
// buffers that carry them (opened once as reader) and copies of what the
// evaluators need of the newest record. Records are copied out under the
// buffer's shared lock; no evaluator keeps a pointer into shared memory.
//
// A damaged peer cannot make a read run past a record: beam, cell and
// event lengths are cut to what the record holds (logged once per entry).

#include "core/TimeRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHdrList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CIpcBlockBuffer;
struct sSysDef;
struct sObsDef;
struct sNodeDef;
namespace Kve::Tovra::Data
{
class GenericEventData;
}

/// Raw record kinds (block ids of the raw buffers).
namespace RawKind
{
constexpr std::int32_t Value = 11;
constexpr std::int32_t Position = 35;
constexpr std::int32_t Generic = 39;
constexpr std::int32_t Attitude = 40;
constexpr std::int32_t Echosounder = 48;
constexpr std::int32_t IntegerValue = 54;
constexpr std::int32_t MultibeamPing = 55;
constexpr std::int32_t MultiTransducerPing = 83;
constexpr std::int32_t Acoustic = 69;
constexpr std::int32_t Event = 87;
constexpr std::int32_t AdcpPing = 123;
} // namespace RawKind

/// Record sizes of the kinds this side reads.
namespace RawSize
{
constexpr std::size_t Value = 56;
constexpr std::size_t Position = 256;
constexpr std::size_t Attitude = 120;
constexpr std::size_t Echosounder = 80;
constexpr std::size_t Acoustic = 96;
constexpr std::size_t PingHeader = 80;
constexpr std::size_t Beam = 48;
constexpr std::size_t AdcpHeader = 60;
constexpr std::size_t Cell = 120;
constexpr std::size_t EventHeader = 40;
constexpr std::size_t PositionDatum = 712;
} // namespace RawSize

/// A zero-filled copy of `size` bytes of the header record at `record` (a
/// payload of `headers`), at most what its entry holds: a record of another
/// process may be shorter than the current form. Empty without a record.
std::vector<std::uint8_t> CopyHeaderRecord(const CHdrList& headers, const std::uint8_t* record, std::size_t size);

/// The buffer an observation's raw records lie in (empty: none).
std::string ObservationBufferName(const sObsDef& observation);
/// The slot text of an observation and its number (0 when none).
std::string ObservationSlotText(const sObsDef& observation);
std::int32_t ObservationSlotNumber(const sObsDef& observation);

class CRawObsIpc
{
public:
    CRawObsIpc();
    virtual ~CRawObsIpc();
    CRawObsIpc(const CRawObsIpc&) = delete;
    CRawObsIpc& operator=(const CRawObsIpc&) = delete;

    /// The datum part of the position datum record (from byte 32), or null.
    const std::uint8_t* GetPositionDatum() const;

    std::vector<std::unique_ptr<CIpcBlockBuffer>> buffers;
    std::vector<const sObsDef*> observations;
    const sSysDef* system = nullptr;
    const sNodeDef* node = nullptr;
    const sNodeDef* secondNode = nullptr;
    /// Only for position systems, copied when the items are resolved.
    std::vector<std::uint8_t> positionDatumRecord;
    /// Multibeam and multi-transducer systems: the newest ping.
    std::vector<std::uint8_t> pingHeader;
    std::vector<std::uint8_t> beams;
    std::int32_t beamCount = 0;
    /// Copies of the system's header records: singlebeam 219, transducer
    /// 220 of a multibeam, multi-transducer 221, ADCP settings 262.
    std::vector<std::uint8_t> singlebeamRecord;
    std::vector<std::uint8_t> transducerRecord;
    std::vector<std::uint8_t> multiTransducerRecord;
    std::vector<std::uint8_t> adcpSettingsRecord;
    /// Multi-transducer systems: beam number to node.
    std::map<std::int32_t, const sNodeDef*> beamNodes;
    /// ADCP systems: the newest ping.
    std::vector<std::uint8_t> adcpHeader;
    std::vector<std::uint8_t> cells;
    std::int32_t cellCount = 0;
    /// The time of the newest record seen by GetLatestTime.
    std::array<std::uint8_t, 16> lastTime{};
    /// Whether a damaged record of this entry was logged already.
    bool damageReported = false;
};

/// What a caller of CRawObsIpcMap::GetRawObs wants: the kinds whose buffer
/// it passes (null: not wanted).
struct RawObsRequest
{
    std::int32_t slot = 0;
    std::int32_t observationId = 0;
    std::uint8_t* valueRecord = nullptr;       ///< 56 bytes
    std::uint8_t* echosounderRecord = nullptr; ///< 80 bytes
    /// 1 multibeam ping, 2 ADCP ping (both copied into the entry).
    int mode = 0;
    std::uint8_t* positionRecord = nullptr; ///< 256 bytes
    std::uint8_t* attitudeRecord = nullptr; ///< 120 bytes
    std::uint8_t* genericRecord = nullptr;  ///< kind 39, genericSize bytes
    std::size_t genericSize = 0;
    std::uint8_t* acousticRecord = nullptr; ///< 96 bytes
    Kve::Tovra::Data::GenericEventData* eventData = nullptr;
};

class CRawObsIpcMap
{
public:
    static constexpr std::int32_t kMultibeamMode = 1;
    static constexpr std::int32_t kAdcpMode = 2;

    CRawObsIpcMap();
    ~CRawObsIpcMap();
    CRawObsIpcMap(const CRawObsIpcMap&) = delete;
    CRawObsIpcMap& operator=(const CRawObsIpcMap&) = delete;

    void SetDefinitions(const CHdrList* headers, const CSysDefList* systems, const CObsDefList* observations,
                        const CNodeDefList* nodes);

    static std::int32_t Key(int outputIndex, std::int32_t systemId) { return outputIndex * 1000 + systemId; }

    /// The entry of the pair, made when needed; null for an unknown system
    /// or (category not -1) one the category does not take.
    CRawObsIpc* Create(int outputIndex, std::int32_t systemId, int category);
    CRawObsIpc* Find(int outputIndex, std::int32_t systemId) const;
    /// The entry when a record of a wanted kind was found and copied.
    CRawObsIpc* GetRawObs(int outputIndex, std::int32_t systemId, RawObsRequest& request);
    /// GetRawObs for one 56-byte observation value record.
    CRawObsIpc* FindRawObs(int outputIndex, std::int32_t systemId, std::int32_t observationId,
                           std::uint8_t* valueRecord);
    /// The entry when the newest record of the system's first observation
    /// has another time than at the last call (the time is then kept).
    CRawObsIpc* GetLatestTime(int outputIndex, std::int32_t systemId);
    void RemoveAll();
    std::size_t GetCount() const { return entries_.size(); }

    /// Put in front of the observations' buffer names (tests keep their
    /// buffers apart with it; empty in the programs).
    std::string namePrefix;

private:
    bool SearchBuffer(CRawObsIpc& entry, CIpcBlockBuffer& buffer, std::int32_t observationId,
                      RawObsRequest& request);

    const CHdrList* headers_ = nullptr;
    const CSysDefList* systems_ = nullptr;
    const CObsDefList* observations_ = nullptr;
    const CNodeDefList* nodes_ = nullptr;
    std::map<std::int32_t, std::unique_ptr<CRawObsIpc>> entries_;
};
