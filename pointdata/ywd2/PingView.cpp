/*
 * Reads the fields of one ping straight out of its record payloads. The PingView constructor sorts
 * the records by type into small view classes, whose constructors measure the variable-length
 * parts and check them against the payload end, so that getters can read at known offsets without
 * checking the range again. Beam i has the same index in the beam list and in the lists of the
 * companion records. Setters write into those same bytes and keep the decoded status words in
 * RawPingMemory in step. A record too short for its own counts makes construction throw
 * memory_range_error.
 */
#include "pointdata/ywd2/PingView.h"

#include "core/LittleEndian.h"
#include "geometry/Rounding.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/SharedFileInfo.h"

#include <algorithm>
#include <functional>

namespace Kve::View
{

// Compares by subtraction, because offset + n could wrap around. With 100 bytes available, offset
// 99 and n = 10 throws since 10 > 1, while offset 100 with n = 0 passes.
void memory_view::Require(std::uint64_t offset, std::uint64_t n) const
{
    const auto available = static_cast<std::uint64_t>(end_ - begin_);
    if (offset > available || n > available - offset)
        throw memory_range_error();
}

} // namespace Kve::View

namespace Kve::YWD2
{

using View::fixed_element_size::vector_view;

namespace
{

constexpr std::uint32_t kBeamSize = 16;
constexpr std::uint32_t kRawSize = 17;
// Replaces a beam's resolution bits when SetBeamOffset stores a height in the extended form.
constexpr std::uint32_t kExtendedBits = 0x1800000;

// Skips the stored footprint information (version byte, then four counted
// levels) and returns the offset after it.
std::uint64_t SkipFootprintInfo(const View::memory_view& v, std::uint64_t at,
                                const std::function<void(std::uint64_t, std::uint64_t)>& require)
{
    // Covers the version byte and the first count, so the step over the version below stays inside
    // the payload.
    require(at, 5);
    at += 1;
    auto count = [&](std::uint64_t pos)
    {
        require(pos, 4);
        // A count of 0 or less reads no items, as the ping's own reader does.
        const auto n = GetLE<std::int32_t>(v.begin(), pos);
        return n > 0 ? static_cast<std::uint32_t>(n) : 0u;
    };
    const std::uint32_t n1 = count(at);
    at += 4;
    for (std::uint32_t a = 0; a < n1; ++a)
    {
        // Each entry of the four levels is 4 skipped bytes and a 4-byte count of its children.
        // Checking the count at at + 4 covers the skipped bytes too.
        const std::uint32_t n2 = count(at + 4);
        at += 8;
        for (std::uint32_t b = 0; b < n2; ++b)
        {
            const std::uint32_t n3 = count(at + 4);
            at += 8;
            for (std::uint32_t c = 0; c < n3; ++c)
            {
                const std::uint32_t n4 = count(at + 4);
                at += 8;
                for (std::uint32_t d = 0; d < n4; ++d)
                {
                    const std::uint32_t n = count(at + 4);
                    at += 8;
                    // The innermost items take 3 bytes each. One entry on every level with 2 items
                    // gives 1 + 4 + 4 * 8 + 6 = 43 bytes in all.
                    require(at, std::uint64_t{n} * 3);
                    at += std::uint64_t{n} * 3;
                }
            }
        }
    }
    return at;
}

Position Add(Position p, const Position& d)
{
    return {p.x + d.x, p.y + d.y, p.z + d.z};
}

} // namespace

// Walks the record once from front to back, since the place of each part depends on the counts
// before it: 99 fixed bytes, 10 per origin, footprint information, 16 bytes of TPU input, the beam
// count, the beams, then optional quality and intensity lists, each behind a flag byte.
PingData::PingData(const char* b, const char* e) : memory_view(b, e)
{
    auto require = [this](std::uint64_t o, std::uint64_t n) { Require(o, n); };
    Require(0, 99);
    originCount = GetLE<std::int32_t>(begin_, 95);
    // The count is signed in the file; a negative one is refused before it is converted to
    // unsigned for the size arithmetic.
    if (originCount < 0)
        throw View::memory_range_error();
    Require(99, std::uint64_t(originCount) * 10);
    std::uint64_t at = SkipFootprintInfo(*this, 99 + std::uint64_t(originCount) * 10, require);
    Require(at, 16 + 4);
    tpuInput = begin_ + at;
    at += 16;
    const auto m = GetLE<std::int32_t>(begin_, at);
    if (m < 0)
        throw View::memory_range_error();
    at += 4;
    // The extra byte is the quality flag, which is read right after the beams without a check of
    // its own.
    Require(at, std::uint64_t(m) * kBeamSize + 1);
    beams = vector_view(begin_ + at, static_cast<std::uint32_t>(m), kBeamSize);
    at += std::uint64_t(m) * kBeamSize;
    qualityFlag = GetLE<std::uint8_t>(begin_, at++);
    if (qualityFlag)
    {
        Require(at, std::uint64_t(m));
        quality = vector_view(begin_ + at, static_cast<std::uint32_t>(m), 1);
        at += std::uint64_t(m);
    }
    Require(at, 1);
    intensityFlag = GetLE<std::uint8_t>(begin_, at++);
    if (intensityFlag)
    {
        // The 8 bytes are the two floats, minimum and scale, that precede the u16 values.
        Require(at, 8 + std::uint64_t(m) * 2);
        intensityMin = GetLE<float>(begin_, at);
        intensityScale = GetLE<float>(begin_, at + 4);
        intensity = vector_view(begin_ + at + 8, static_cast<std::uint32_t>(m), 2);
    }
}

PingRaw::PingRaw(const char* b, const char* e) : memory_view(b, e)
{
    Require(0, 17);
    const auto n = GetLE<std::uint32_t>(begin_, 13);
    // Widened to 64 bits first: a 32-bit product could wrap for a damaged count and pass the
    // check.
    Require(17, std::uint64_t(n) * kRawSize);
    footprints = vector_view(begin_ + 17, n, kRawSize);
}

PingTpu::PingTpu(const char* b, const char* e) : memory_view(b, e)
{
    Require(0, 21);
    const auto n = GetLE<std::uint32_t>(begin_, 13);
    // Two u16 lists one after the other, not pairs: n horizontal values, then n vertical ones,
    // hence 4 bytes per beam.
    Require(21, std::uint64_t(n) * 4);
    horizontalScale = GetLE<std::uint16_t>(begin_, 17);
    verticalScale = GetLE<std::uint16_t>(begin_, 19);
    horizontal = vector_view(begin_ + 21, n, 2);
    vertical = vector_view(begin_ + 21 + std::uint64_t(n) * 2, n, 2);
}

PingLaunchAngles::PingLaunchAngles(const char* b, const char* e) : memory_view(b, e)
{
    Require(0, 15);
    const auto n = GetLE<std::uint16_t>(begin_, 13);
    Require(15, std::uint64_t(n) * 4);
    angles = vector_view(begin_ + 15, n, 4);
}

// The element size is not in the record; it comes from the attribute catalogue through the caller
// and must match what the file stores.
PingAttribute::PingAttribute(const char* b, const char* e, std::uint32_t attributeSize)
    : memory_view(b, e)
{
    Require(0, 8);
    pingId = GetLE<std::uint32_t>(begin_, 0);
    const auto n = GetLE<std::uint32_t>(begin_, 4);
    Require(8, std::uint64_t(n) * attributeSize);
    values = vector_view(begin_ + 8, n, attributeSize);
}

// ---- PingView ----

PingView::PingView(std::shared_ptr<RawPingMemory> memory) : raw_(std::move(memory))
{
    for (const RawRecord& r : raw_->records)
    {
        const std::span<const char> bytes = r.Bytes();
        const char* b = bytes.data();
        const char* e = b + bytes.size();
        switch (r.header.type)
        {
        case 19:
            ping_.emplace(b, e);
            break;
        case 20:
            rawFootprints_.emplace(b, e);
            break;
        case 21:
            tpu_.emplace(b, e);
            break;
        case 22:
            launchAngles_.emplace(b, e);
            break;
        case 23:
        {
            const Attribute* a =
                raw_->fileInfo ? raw_->fileInfo->AttributeOfSlot(r.header.slot) : nullptr;
            // A view is appended only when Register accepts the attribute, because AttributeValue
            // uses the layout's list number as an index into attributeViews_. Records whose slot
            // has no known attribute are passed over.
            if (a && attributeLayout_.Register(*a))
                attributeViews_.emplace_back(b, e, static_cast<std::uint32_t>(a->size));
            break;
        }
        default:
            break;
        }
    }
}

const char* PingView::PingBytes() const
{
    // Every getter of the validated record needs one; a view without it
    // has nothing to answer.
    if (!ping_)
        throw View::memory_range_error();
    return ping_->begin();
}

// The subscript throws out_of_range for a bad i, so setters that start here write nothing in that
// case.
char* PingView::BeamBytes(std::int32_t i) const
{
    return const_cast<char*>(ping_->beams[i]);
}

std::int32_t PingView::GetFileIndex() const
{
    return raw_->fileInfo ? raw_->fileInfo->fileIndex
                          : (raw_->records.empty() ? 0 : raw_->records[0].fileIndex);
}

// Offset of the first gathered record, whatever its type.
std::uint32_t PingView::GetRecordOffset() const
{
    return raw_->records.empty() ? 0 : raw_->records[0].recordOffset;
}

std::uint32_t PingView::GetPingId() const
{
    return GetLE<std::uint32_t>(PingBytes(), 75);
}
std::uint32_t PingView::GetPingNumber() const
{
    return GetLE<std::uint32_t>(PingBytes(), 79);
}
double PingView::GetTimeSeconds() const
{
    return GetLE<double>(PingBytes(), 1);
}

CKVETime PingView::GetTime() const
{
    return CKVETime::FromTotalSeconds(GetTimeSeconds());
}

float PingView::GetWord1() const
{
    return GetLE<std::uint16_t>(PingBytes(), 83) / 10.0f;
}
float PingView::GetWord2() const
{
    return GetLE<std::uint16_t>(PingBytes(), 85) / 10.0f;
}
float PingView::GetValue1() const
{
    return GetLE<float>(PingBytes(), 87);
}
void PingView::GetStatus(std::uint32_t& status) const
{
    status = GetLE<std::uint32_t>(PingBytes(), 71);
}

Position PingView::GetReferencePosition1() const
{
    const char* p = PingBytes();
    return {GetLE<double>(p, 9), GetLE<double>(p, 17), GetLE<double>(p, 25)};
}

Position PingView::GetReferencePosition2() const
{
    const char* p = PingBytes();
    return {GetLE<double>(p, 33), GetLE<double>(p, 41), GetLE<double>(p, 49)};
}

// Origins are i16 hundredths relative to a reference position, so 250 means 2.5. Without an origin
// for i the result is zero, and the beam starts at the reference position itself.
static Position OriginAt(const PingData& d, std::int32_t i)
{
    if (d.originCount <= 0 || i < 0 || i >= d.originCount)
        return {};
    const std::size_t at = 99 + static_cast<std::size_t>(i) * 10;
    return {GetLE<std::int16_t>(d.begin(), at) * 0.01,
            GetLE<std::int16_t>(d.begin(), at + 2) * 0.01,
            GetLE<std::int16_t>(d.begin(), at + 4) * 0.01};
}

Position PingView::GetBeamOrigin1(std::int32_t i) const
{
    // Must come first: it throws when there is no validated record, so ping_ is not dereferenced
    // empty on the next line.
    const Position reference = GetReferencePosition1();
    return Add(reference, OriginAt(*ping_, i));
}

Position PingView::GetBeamOrigin2(std::int32_t i) const
{
    const Position reference = GetReferencePosition2();
    return Add(reference, OriginAt(*ping_, i));
}

Position PingView::GetBeamOriginBelow(std::int32_t i) const
{
    Position p = GetBeamOrigin2(i);
    p.z -= GetLE<float>(PingBytes(), 91);
    return p;
}

TpuInputValues PingView::GetTpuInput() const
{
    // Called just for its throw when the validated record is absent.
    PingBytes();
    const char* t = ping_->tpuInput;
    return {GetLE<std::uint32_t>(t, 0) / 100.0,   GetLE<std::uint16_t>(t, 4) / 100.0,
            GetLE<std::uint16_t>(t, 6) / 100.0,   GetLE<std::int16_t>(t, 8) / 10000.0,
            GetLE<std::int16_t>(t, 10) / 10000.0, GetLE<std::uint16_t>(t, 12) / 10000.0};
}

float PingView::GetTide() const
{
    // The tide of an attached node record takes precedence over the one stored in the ping; both
    // are whole centimetres.
    return static_cast<float>(node ? node->tideCm : GetLE<std::int16_t>(PingBytes(), 69)) * 0.01f;
}

std::int32_t PingView::GetBeamCount() const
{
    return ping_ ? static_cast<std::int32_t>(ping_->beams.size()) : 0;
}

const char* PingView::CompanionAt(const vector_view& list, std::int32_t i) const
{
    // With 10 beams and a list of 8, i = 9 gives null, whereas i = 10 or -1 falls through to the
    // subscript and throws out_of_range.
    if (i >= 0 && i < GetBeamCount() && static_cast<std::uint32_t>(i) >= list.size())
        return nullptr;
    return list[i];
}

Position PingView::GetRawOffset(std::int32_t i) const
{
    const char* f = rawFootprints_ ? CompanionAt(rawFootprints_->footprints, i) : nullptr;
    if (!f)
        return {};
    // Byte 0 of a raw footprint holds a resolution code that must be translated first; a validated
    // beam keeps its resolution bits within the status word instead.
    return DecodeOffset(GetLE<std::int16_t>(f, 1), GetLE<std::int16_t>(f, 3),
                        GetLE<std::int16_t>(f, 5), ResolutionFromCode(GetLE<std::uint8_t>(f, 0)));
}

Position PingView::GetValidatedOffset(std::int32_t i) const
{
    const char* b = ping_->beams[i];
    return DecodeOffset(GetLE<std::int16_t>(b, 2), GetLE<std::int16_t>(b, 4),
                        GetLE<std::int16_t>(b, 6), GetLE<std::uint32_t>(b, 8) & ResolutionMask);
}

Position PingView::GetRawFootprintPosition(std::int32_t i) const
{
    Position p = GetBeamOrigin1(i);
    const char* f = rawFootprints_ ? CompanionAt(rawFootprints_->footprints, i) : nullptr;
    // Without a raw footprint the beam's origin alone is returned, not a zero position.
    if (!f)
        return p;
    const std::int16_t v[3] = {GetLE<std::int16_t>(f, 1), GetLE<std::int16_t>(f, 3),
                               GetLE<std::int16_t>(f, 5)};
    AddScaledOffset(p, v, ResolutionFromCode(GetLE<std::uint8_t>(f, 0)));
    return p;
}

Position PingView::GetValidatedFootprintPosition(std::int32_t i) const
{
    Position p = GetBeamOrigin2(i);
    const char* b = ping_->beams[i];
    const std::int16_t v[3] = {GetLE<std::int16_t>(b, 2), GetLE<std::int16_t>(b, 4),
                               GetLE<std::int16_t>(b, 6)};
    AddScaledOffset(p, v, GetLE<std::uint32_t>(b, 8) & ResolutionMask);
    return p;
}

std::uint16_t PingView::GetBeamId(std::int32_t i) const
{
    return GetLE<std::uint16_t>(ping_->beams[i], 0);
}

const StatusPair* PingView::GetBeamStatus(std::int32_t i) const
{
    ping_->beams[i]; // checks i
    // The words are handed out from the raw memory, not from this view, so
    // that every view of one ping sees what any of them set.
    std::vector<StatusPair>& status = raw_->beamStatus;
    // Decodes the words of all beams on the first call, so this const getter writes to shared
    // memory. Later calls return pointers into the same vector, and SetBeamStatus updates its
    // entries in place.
    if (status.size() != ping_->beams.size())
    {
        status.resize(ping_->beams.size());
        for (std::uint32_t k = 0; k < ping_->beams.size(); ++k)
        {
            const char* e = ping_->beams[k];
            status[k] = {GetLE<std::uint32_t>(e, 8), GetLE<std::uint32_t>(e, 12)};
        }
    }
    return &status[static_cast<std::size_t>(i)];
}

std::uint8_t PingView::GetBeamQuality(std::int32_t i) const
{
    if (!ping_ || !ping_->qualityFlag)
        return 0;
    return GetLE<std::uint8_t>(ping_->quality[i], 0);
}

float PingView::GetBeamIntensity(std::int32_t i) const
{
    if (!ping_ || !ping_->intensityFlag)
        return 0.0f;
    // The scale is a divisor, so zero cannot be used; the minimum then stands for every beam.
    // Otherwise a stored 100 with scale 4 and minimum -50 gives 100 / 4 - 50 = -25.
    if (ping_->intensityScale == 0.0f)
        return ping_->intensityMin;
    const float inverse = 1.0f / ping_->intensityScale;
    return static_cast<float>(GetLE<std::uint16_t>(ping_->intensity[i], 0)) * inverse +
           ping_->intensityMin;
}

double PingView::GetTravelTime(std::int32_t i) const
{
    const char* f = rawFootprints_ ? CompanionAt(rawFootprints_->footprints, i) : nullptr;
    // Stored in steps of 1e-7, so 1000000 gives 0.1.
    return f ? GetLE<std::uint32_t>(f, 13) * 1e-7 : 0.0;
}

float PingView::GetHorizontalTpu(std::int32_t i) const
{
    const char* v = tpu_ ? CompanionAt(tpu_->horizontal, i) : nullptr;
    if (!v)
        return 0.0f;
    // The scale is the number of steps per unit: 150 with scale 100 gives 1.5.
    return static_cast<float>(GetLE<std::uint16_t>(v, 0)) *
           (1.0f / tpu_->horizontalScale);
}

float PingView::GetVerticalTpu(std::int32_t i) const
{
    const char* v = tpu_ ? CompanionAt(tpu_->vertical, i) : nullptr;
    if (!v)
        return 0.0f;
    return static_cast<float>(GetLE<std::uint16_t>(v, 0)) *
           (1.0f / tpu_->verticalScale);
}

float PingView::GetLaunchAzimuth(std::int32_t i) const
{
    // Unlike CompanionAt, an index outside the list gives 0 here and does not throw, even if it
    // lies outside the ping.
    if (!launchAngles_ || i < 0 || static_cast<std::uint32_t>(i) >= launchAngles_->angles.size())
        return 0.0f;
    // The factor is 180 / 32768, so the signed value 16384 gives 90 and the range is -180 to just
    // under 180.
    return static_cast<float>(GetLE<std::int16_t>(launchAngles_->angles[i], 0) * 0.0054931640625);
}

float PingView::GetLaunchDepression(std::int32_t i) const
{
    if (!launchAngles_ || i < 0 || static_cast<std::uint32_t>(i) >= launchAngles_->angles.size())
        return 0.0f;
    // The factor is 180 / 65536 on an unsigned value: 32768 gives 90.
    return static_cast<float>(GetLE<std::uint16_t>(launchAngles_->angles[i], 2) * 0.00274658203125);
}

double PingView::GetMeanDepth(std::int32_t step) const
{
    const std::int32_t m = GetBeamCount();
    if (m == 0)
        return 0.0;
    // A step of 0 or less would never end the loop. With 10 beams and step 4, beams 0, 4 and 8 are
    // averaged, whatever their status.
    step = std::max(step, 1);
    double sum = 0;
    int n = 0;
    const bool origins = ping_->originCount > 0;
    for (std::int32_t i = 0; i < m; i += step, ++n)
        sum += origins ? GetValidatedFootprintPosition(i).z : GetValidatedOffset(i).z;
    const double mean = sum / n;
    // Footprint positions already contain the reference height. Plain offsets do not, so it is
    // added once to their mean.
    return origins ? mean : mean + GetLE<double>(PingBytes(), 49);
}

void PingView::SetBeamStatus(std::int32_t i, const StatusPair& status)
{
    char* b = BeamBytes(i);
    PutLE<std::uint32_t>(b, 8, status.status);
    PutLE<std::uint32_t>(b, 12, status.statusEx);
    // The decoded words exist only after a GetBeamStatus call; until then the bytes are enough, as
    // the words will be built from them.
    if (static_cast<std::size_t>(i) < raw_->beamStatus.size())
        raw_->beamStatus[static_cast<std::size_t>(i)] = status;
}

void PingView::ApplyStatusMaskToAll(const StatusMask& mask)
{
    for (std::int32_t i = 0; i < GetBeamCount(); ++i)
    {
        char* b = BeamBytes(i);
        // Read from the bytes, which are current even when the decoded words have not been built.
        StatusPair pair{GetLE<std::uint32_t>(b, 8), GetLE<std::uint32_t>(b, 12)};
        ApplyStatusMask(mask, pair);
        SetBeamStatus(i, pair);
    }
}

void PingView::SetBeamOffset(std::int32_t i, double dx, double dy, double dz, bool heightOnly)
{
    char* b = BeamBytes(i);
    std::uint32_t status = GetLE<std::uint32_t>(b, 8);
    if (heightOnly)
    {
        // The height does not fit a centimetre z beyond +-327.67 m: such a
        // beam switches to the extended height form, as a decoded ping does.
        const std::int32_t h = RoundToInt(dz * 100.0);
        // A height that fits changes z alone and leaves the status untouched. A beam in another
        // resolution goes to the extended form even if its height would fit.
        if ((status & ResolutionMask) == ResolutionCentimetre && h >= -32767 && h <= 32767)
        {
            PutLE<std::int16_t>(b, 6, static_cast<std::int16_t>(h));
            return;
        }
        // The height is split into y * 32767 + z, and x becomes 0, so the horizontal offset is no
        // longer stored. For dz = -500, h = -50000 gives y = -1 and z = -17233; truncating
        // division keeps both signs alike.
        status = (status & ~ResolutionMask) | kExtendedBits;
        PutLE<std::int16_t>(b, 2, 0);
        PutLE<std::int16_t>(b, 4, static_cast<std::int16_t>(h / 32767));
        PutLE<std::int16_t>(b, 6, static_cast<std::int16_t>(h - (h / 32767) * 32767));
    }
    else
    {
        std::int16_t v[3];
        // The encoder may return another resolution than the one passed in. The values mean
        // nothing without it, so it has to go into the status word.
        const std::uint32_t used =
            EncodeOffset16(dx, dy, dz, v[0], v[1], v[2], status & ResolutionMask);
        status = (status & ~ResolutionMask) | used;
        for (int k = 0; k < 3; ++k)
            PutLE<std::int16_t>(b, 2 + 2 * static_cast<std::size_t>(k), v[k]);
    }
    // Goes through SetBeamStatus so that already decoded words also get the new resolution bits;
    // the second word is passed on unchanged.
    SetBeamStatus(i, {status, GetLE<std::uint32_t>(b, 12)});
}

void PingView::SetBeamPosition(std::int32_t i, double x, double y, double z, bool heightOnly)
{
    // Offsets count from the second origin, the same one GetValidatedFootprintPosition adds back.
    const Position o = GetBeamOrigin2(i);
    SetBeamOffset(i, x - o.x, y - o.y, z - o.z, heightOnly);
}

const char* PingView::AttributeValue(std::int32_t catalogueIndex, std::int32_t i) const
{
    if (catalogueIndex < 0 || catalogueIndex >= AttributeCount)
        return nullptr;
    const std::int32_t list =
        attributeLayout_.listByIndex[static_cast<std::size_t>(catalogueIndex)];
    // A negative list number means the ping has no such attribute. The pointer returned below
    // leads into the record bytes and is good only while the raw memory is held.
    if (list < 0 || static_cast<std::size_t>(list) >= attributeViews_.size())
        return nullptr;
    return CompanionAt(attributeViews_[static_cast<std::size_t>(list)].values, i);
}

} // namespace Kve::YWD2
