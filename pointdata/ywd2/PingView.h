#pragma once
// A ping answered straight from its record bytes: the views check once that
// what they read lies inside the payload and then read fields in place, so
// scanning many pings costs no decoding and no allocation per beam. Setters
// write into the shared raw memory, visible to every holder of it.

#include "pointdata/ywd2/AttributeLayout.h"
#include "pointdata/ywd2/IPing.h"
#include "pointdata/ywd2/RawPingMemory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kve::View
{

class memory_range_error : public std::length_error
{
public:
    memory_range_error()
        : std::length_error("the calculated size is greater than the provided memory range")
    {
    }
};

class memory_view
{
public:
    memory_view(const char* b, const char* e) : begin_(b), end_(e) {}
    virtual ~memory_view() = default;
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }

protected:
    // Throws memory_range_error unless [begin + offset, begin + offset + n) is inside.
    void Require(std::uint64_t offset, std::uint64_t n) const;

    const char* begin_;
    const char* end_;
};

namespace fixed_element_size
{
// n elements of one fixed size; the subscript checks the index.
class vector_view
{
public:
    vector_view() = default;
    vector_view(const char* first, std::uint32_t n, std::uint32_t elementSize)
        : first_(first), n_(n), size_(elementSize)
    {
    }
    std::uint32_t size() const { return n_; }
    const char* operator[](std::int64_t i) const
    {
        if (i < 0 || static_cast<std::uint64_t>(i) >= n_)
            throw std::out_of_range("invalid fixed_element_size::vector_view<T> subscript");
        return first_ + static_cast<std::uint64_t>(i) * size_;
    }

private:
    const char* first_ = nullptr;
    std::uint32_t n_ = 0;
    std::uint32_t size_ = 0;
};
} // namespace fixed_element_size

} // namespace Kve::View

namespace Kve::YWD2
{

// Validated ping record, version 7.
class PingData : public View::memory_view
{
public:
    PingData(const char* b, const char* e);
    std::int32_t originCount = 0;
    const char* tpuInput = nullptr;
    View::fixed_element_size::vector_view beams; // 16 bytes each
    std::uint8_t qualityFlag = 0;
    View::fixed_element_size::vector_view quality; // 1 byte each
    std::uint8_t intensityFlag = 0;
    float intensityMin = 0;
    float intensityScale = 0;
    View::fixed_element_size::vector_view intensity; // u16 each
};

class PingRaw : public View::memory_view
{
public:
    PingRaw(const char* b, const char* e);
    View::fixed_element_size::vector_view footprints; // 17 bytes each
};

class PingTpu : public View::memory_view
{
public:
    PingTpu(const char* b, const char* e);
    std::uint16_t horizontalScale = 0;
    std::uint16_t verticalScale = 0;
    View::fixed_element_size::vector_view horizontal;
    View::fixed_element_size::vector_view vertical;
};

class PingLaunchAngles : public View::memory_view
{
public:
    PingLaunchAngles(const char* b, const char* e);
    View::fixed_element_size::vector_view angles; // i16 azimuth, u16 depression
};

class PingAttribute : public View::memory_view
{
public:
    PingAttribute(const char* b, const char* e, std::uint32_t attributeSize);
    std::uint32_t pingId = 0;
    View::fixed_element_size::vector_view values;
};

class PingView : public IPing
{
public:
    explicit PingView(std::shared_ptr<RawPingMemory> memory);

    std::int32_t GetFileIndex() const override;
    std::uint32_t GetRecordOffset() const override;
    std::int32_t GetSystemKey() const override { return raw_->systemKey; }
    std::int32_t GetTransducerKey() const override { return raw_->transducerKey; }
    std::uint32_t GetPingId() const override;
    std::uint32_t GetPingNumber() const override;
    CKVETime GetTime() const override;
    double GetTimeSeconds() const override;
    double GetUnixTime() const override { return GetTimeSeconds() - kUnixEpochSeconds; }
    float GetWord1() const override;
    float GetWord2() const override;
    Position GetBeamOrigin1(std::int32_t i) const override;
    Position GetReferencePosition1() const override;
    Position GetBeamOrigin2(std::int32_t i) const override;
    Position GetReferencePosition2() const override;
    TpuInputValues GetTpuInput() const override;
    float GetValue1() const override;
    void GetStatus(std::uint32_t& status) const override;
    float GetTide() const override;
    CYWDNodeData* GetNodeData() const override { return node; }
    std::int32_t GetBeamCount() const override;
    Position GetRawOffset(std::int32_t i) const override;
    Position GetValidatedOffset(std::int32_t i) const override;
    Position GetBeamOriginBelow(std::int32_t i) const override;
    Position GetRawFootprintPosition(std::int32_t i) const override;
    Position GetValidatedFootprintPosition(std::int32_t i) const override;
    std::uint16_t GetBeamId(std::int32_t i) const override;
    const StatusPair* GetBeamStatus(std::int32_t i) const override;
    std::uint8_t GetBeamQuality(std::int32_t i) const override;
    float GetBeamIntensity(std::int32_t i) const override;
    double GetTravelTime(std::int32_t i) const override;
    bool HasTpu() const override { return tpu_.has_value(); }
    float GetHorizontalTpu(std::int32_t i) const override;
    float GetVerticalTpu(std::int32_t i) const override;
    bool HasLaunchAngles() const override { return launchAngles_.has_value(); }
    float GetLaunchAzimuth(std::int32_t i) const override;
    float GetLaunchDepression(std::int32_t i) const override;
    double GetMeanDepth(std::int32_t step) const override;
    void SetBeamStatus(std::int32_t i, const StatusPair& status) override;
    void ApplyStatusMaskToAll(const StatusMask& mask) override;
    void SetBeamPosition(std::int32_t i, double x, double y, double z, bool heightOnly) override;
    void SetBeamOffset(std::int32_t i, double dx, double dy, double dz, bool heightOnly) override;

    // The stored bytes of attribute catalogue index k for beam i, or null
    // when the ping has no such attribute.
    const char* AttributeValue(std::int32_t catalogueIndex, std::int32_t i) const;
    const AttributeLayout& Layout() const { return attributeLayout_; }
    bool HasPing() const { return ping_.has_value(); }

    CYWDNodeData* node = nullptr;

private:
    const char* PingBytes() const;
    char* BeamBytes(std::int32_t i) const;
    // The element of a companion list for beam i, or null for a beam of the
    // ping that a short (damaged) companion record does not cover: a decoded
    // ping answers its defaults there too. An index outside the ping's beams
    // stays the caller's error.
    const char* CompanionAt(const View::fixed_element_size::vector_view& list,
                            std::int32_t i) const;

    std::shared_ptr<RawPingMemory> raw_;
    std::optional<PingData> ping_;
    std::optional<PingTpu> tpu_;
    std::optional<PingRaw> rawFootprints_;
    std::optional<PingLaunchAngles> launchAngles_;
    std::vector<PingAttribute> attributeViews_;
    AttributeLayout attributeLayout_;
};

} // namespace Kve::YWD2
