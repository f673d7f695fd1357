/*
 * Copies one beam of a ping into either a BeamRecord with fixed fields or an AttributeRow, a
 * packed byte row laid out after the iterator's effectiveAttributes. The iterator's flags
 * (readRaw, readTpu, nodeInfo and others) decide which optional values are fetched from the ping.
 * A row keeps its layout and default bytes between calls, so reusing one row for many beams costs
 * a list comparison and a copy per beam. Values from attribute streams come last and are available
 * only when the ping is a PingView.
 */
#include "pointdata/ywd2/BeamFlattening.h"

#include "core/LittleEndian.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/PingView.h"

#include <algorithm>
#include <cstring>

namespace Kve::YWD2
{

namespace
{

void Put3(double out[3], const Position& p)
{
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Offsets are running sums of the sizes, with no padding: sizes 4, 8 and 2 give offsets 0, 4 and
// 12 and a row of 14 bytes. Both tables are indexed by catalogue index, with -1 for an attribute
// the row lacks. If an attribute is listed twice, the tables point to its last place.
void LayOut(AttributeRow& row, const std::vector<const Attribute*>& list)
{
    std::fill(row.positionOf.begin(), row.positionOf.end(), -1);
    std::fill(row.offsetOf.begin(), row.offsetOf.end(), -1);
    row.attributes = list;
    row.size = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const std::int32_t k = list[i]->index;
        // An index outside the catalogue gets no table entry but still takes up its bytes below,
        // which then keep their defaults.
        if (k >= 0 && k < AttributeCount)
        {
            row.positionOf[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
            row.offsetOf[static_cast<std::size_t>(k)] = row.size;
        }
        row.size += list[i]->size;
    }
    // Zeroed first, so an attribute without a default value reads as zero bytes.
    row.defaults.assign(static_cast<std::size_t>(row.size), 0);
    std::int32_t at = 0;
    for (const Attribute* a : list)
    {
        if (a->defaultValue)
            std::memcpy(row.defaults.data() + at, a->defaultValue,
                        static_cast<std::size_t>(a->size));
        at += a->size;
    }
    // Only ever grows, so data may be longer than the row after a shorter list; row.size gives the
    // valid length.
    if (row.data.size() < row.defaults.size())
        row.data.resize(row.defaults.size());
}

// Writes values of one attribute at its offset when the row has it.
class RowWriter
{
public:
    explicit RowWriter(AttributeRow& row) : row_(row) {}
    template <typename... T> void Put(std::int32_t k, T... values)
    {
        // k is not range checked here: it must lie in 0..AttributeCount-1.
        const std::int32_t at = row_.offsetOf[static_cast<std::size_t>(k)];
        if (at < 0)
            return;
        // The argument types set how many bytes are written, one value after the other: two 32-bit
        // values at offset 12 go to 12 and 16. Nothing compares the total with the attribute's
        // size, so the casts at the calls are part of the row format.
        std::size_t offset = static_cast<std::size_t>(at);
        ((PutLE(row_.data.data(), offset, values), offset += sizeof(T)), ...);
    }
    // Chosen over the template for a Position because a non-template wins an equal match; it
    // splits the position into its coordinates.
    void Put(std::int32_t k, const Position& p) { Put(k, p.x, p.y, p.z); }

private:
    AttributeRow& row_;
};

} // namespace

// Optional fields behave in two ways when their flag is off or the ping lacks the data: raw
// position, travel time and uncertainty are set to zero values, while transducer position, launch
// angles, motion and classification keep what the caller's record held.
void YWDIterator::FillBeamRecord(const IPing& ping, std::int32_t beam, BeamRecord& out) const
{
    Put3(out.positionValidated, ping.GetValidatedFootprintPosition(beam));
    if (readRaw)
        Put3(out.positionRaw, ping.GetRawFootprintPosition(beam));
    else
        Put3(out.positionRaw, {});
    if (transducerPosition)
        Put3(out.transducerPosition, ping.GetBeamOriginBelow(0));
    out.time = ping.GetUnixTime();
    out.travelTime = readRaw ? ping.GetTravelTime(beam) : 0.0;
    out.fileIndex = ping.GetFileIndex();
    out.fileOffset = static_cast<std::int32_t>(ping.GetRecordOffset());
    out.systemId = ping.GetSystemKey();
    out.transducerId = ping.GetTransducerKey();
    out.pingId = static_cast<std::int32_t>(ping.GetPingId());
    out.pingNumber = static_cast<std::int32_t>(ping.GetPingNumber());
    out.beamIndex = beam;
    out.beamId = ping.GetBeamId(beam);
    const StatusPair* s = ping.GetBeamStatus(beam);
    out.status = s->status;
    out.statusEx = s->statusEx;
    out.intensity = ping.GetBeamIntensity(beam);
    const bool tpu = readTpu && ping.HasTpu();
    out.tpuHorizontal = tpu ? ping.GetHorizontalTpu(beam) : 0.0f;
    out.tpuVertical = tpu ? ping.GetVerticalTpu(beam) : 0.0f;
    const CYWDNodeData* node = ping.GetNodeData();
    // With nodeInfo on but no node data, positionMode stays as the caller passed it.
    if (!nodeInfo)
        out.positionMode = 0;
    else if (node)
        out.positionMode = node->posMode;
    out.tide = ping.GetTide();
    if (readLaunchAngles && ping.HasLaunchAngles())
    {
        out.launchAngleHorizontal = ping.GetLaunchAzimuth(beam);
        out.launchAngleVertical = ping.GetLaunchDepression(beam);
    }
    out.transducerDepth = ping.GetValue1();
    out.soundVelocity = ping.GetWord1();
    if (nodeInfo && node)
    {
        out.heading = node->heading;
        out.pitch = node->pitch;
        out.roll = node->roll;
    }
    out.quality = ping.GetBeamQuality(beam);
    // The empty test comes first and spares the dynamic_cast for each beam when no attributes were
    // asked for. A null value leaves classification as it was; otherwise its first byte is taken.
    if (!attributes.empty())
        if (const auto* view = dynamic_cast<const PingView*>(&ping))
            if (const char* c = view->AttributeValue(AttrClassification, beam))
                out.classification = static_cast<std::uint8_t>(*c);
}

void YWDIterator::FillAttributeRow(const IPing& ping, std::int32_t beam, AttributeRow& row) const
{
    // The comparison includes order: the same attributes in another order need a new layout.
    if (row.attributes != effectiveAttributes)
        LayOut(row, effectiveAttributes);
    // Starting from the defaults for every beam keeps the previous beam's values from showing
    // through where a Put below is skipped.
    std::copy(row.defaults.begin(), row.defaults.end(), row.data.begin());
    RowWriter w(row);
    w.Put(AttrFileIndex, ping.GetFileIndex());
    w.Put(AttrFileOffset, static_cast<std::int32_t>(ping.GetRecordOffset()));
    w.Put(AttrSystemId, ping.GetSystemKey());
    w.Put(AttrTransducerId, ping.GetTransducerKey());
    w.Put(AttrPingId, static_cast<std::int32_t>(ping.GetPingId()));
    w.Put(AttrPingNumber, static_cast<std::int32_t>(ping.GetPingNumber()));
    w.Put(AttrBeamId, static_cast<std::uint32_t>(ping.GetBeamId(beam)));
    w.Put(AttrBeamIndex, beam);
    const StatusPair* s = ping.GetBeamStatus(beam);
    w.Put(AttrFootprintStatus, s->status, s->statusEx);
    w.Put(AttrQuality, ping.GetBeamQuality(beam));
    w.Put(AttrIntensity, ping.GetBeamIntensity(beam));
    w.Put(AttrPositionValidated, ping.GetValidatedFootprintPosition(beam));
    w.Put(AttrTide, ping.GetTide());
    w.Put(AttrTime, ping.GetUnixTime());
    w.Put(AttrTransducerDepth, ping.GetValue1());
    w.Put(AttrSoundVelocityUsedByEchoSounder, ping.GetWord1());
    if (readRaw)
    {
        w.Put(AttrPositionRaw, ping.GetRawFootprintPosition(beam));
        // Stored as a float, whereas BeamRecord takes the travel time without this cast.
        w.Put(AttrTravelTime, static_cast<float>(ping.GetTravelTime(beam)));
    }
    if (readTpu && ping.HasTpu())
        w.Put(AttrTPU, ping.GetHorizontalTpu(beam), ping.GetVerticalTpu(beam));
    if (readLaunchAngles && ping.HasLaunchAngles())
        w.Put(AttrLaunchAngle, ping.GetLaunchAzimuth(beam), ping.GetLaunchDepression(beam));
    if (transducerPosition)
        w.Put(AttrTransducerPosition, ping.GetBeamOriginBelow(0));
    if (const CYWDNodeData* node = ping.GetNodeData(); nodeInfo && node)
    {
        w.Put(AttrPositionMode, node->posMode);
        w.Put(AttrMotion, node->heading, node->pitch, node->roll);
    }
    // For other kinds of ping the row is complete at this point.
    const auto* view = dynamic_cast<const PingView*>(&ping);
    if (!view)
        return;
    // Runs after the writes above, so a stream's value replaces one already written for the same
    // attribute. The loop walks attributes while the offsets come from effectiveAttributes; one
    // that is absent from the row gets -1 and is skipped.
    for (const Attribute* a : attributes)
    {
        const std::int32_t at = a->index >= 0 && a->index < AttributeCount
                                    ? row.offsetOf[static_cast<std::size_t>(a->index)]
                                    : -1;
        const char* value = view->AttributeValue(a->index, beam);
        // A null value means nothing to copy for this beam: the default, or the value written
        // above, remains.
        if (at >= 0 && value)
            std::memcpy(row.data.data() + at, value, static_cast<std::size_t>(a->size));
    }
}

} // namespace Kve::YWD2
