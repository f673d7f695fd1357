#pragma once
// The fixed set of 29 point attributes, built once before main and read-only
// afterwards. Indices follow the byte order of the names.

#include "pointdata/ywd2/Attribute.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kve::YWD2
{

enum AttributeIndex : std::int32_t
{
    AttrBeamId,
    AttrBeamIndex,
    AttrClassification,
    AttrFileIndex,
    AttrFileOffset,
    AttrFootprintStatus,
    AttrFrequency,
    AttrIntensity,
    AttrLaunchAngle,
    AttrMotion,
    AttrNIR,
    AttrPingId,
    AttrPingNumber,
    AttrPositionMode,
    AttrPositionRaw,
    AttrPositionValidated,
    AttrQuality,
    AttrRGB8,
    AttrRecordNumber,
    AttrSoundVelocityUsedByEchoSounder,
    AttrSourceFileOffset,
    AttrSystemId,
    AttrTPU,
    AttrTide,
    AttrTime,
    AttrTransducerDepth,
    AttrTransducerId,
    AttrTransducerPosition,
    AttrTravelTime,
    AttributeCount
};

// An attribute with its default value stored beside it.
struct AttributeDefinition
{
    Attribute attribute;
    std::vector<unsigned char> defaultBytes;
};

// The start-up steps: entries are registered in index order, then moved into
// the name map. A name registered twice makes Finalise throw
// std::runtime_error("Duplicate attribute name: <name>").
class AttributeRegistry
{
public:
    // Re-registering an entry moves it to the end; true when it was new.
    bool RegisterAttribute(AttributeDefinition* entry);
    std::map<std::string, std::unique_ptr<AttributeDefinition>> FinaliseAttributeCatalogue();
    const std::vector<AttributeDefinition*>& Pending() const { return list_; }
    ~AttributeRegistry();

private:
    std::vector<AttributeDefinition*> list_;
};

class AttributeCatalogue
{
public:
    static const AttributeCatalogue& Get();

    // null when the name is not in the catalogue.
    const Attribute* Find(const std::string& name) const;
    const Attribute& At(std::int32_t index) const
    {
        return *byIndex_.at(static_cast<std::size_t>(index));
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(byName_.size()); }
    // Names in byte order.
    std::vector<std::string> Names() const;

private:
    AttributeCatalogue();
    std::map<std::string, std::unique_ptr<AttributeDefinition>> byName_;
    std::vector<const Attribute*> byIndex_;
};

// The texts of format states, shared by the library.
inline constexpr const char* FormatStateOnlineTideApplied = "Online Tide Applied";
inline constexpr const char* FormatStateAllActive = "All Active";
inline constexpr const char* FormatStateFlaggedInactive = "Flagged Inactive";
inline constexpr const char* FormatStateReduced = "Reduced";
inline constexpr const char* FormatStateUnknown = "Unknown YWD format";

} // namespace Kve::YWD2
