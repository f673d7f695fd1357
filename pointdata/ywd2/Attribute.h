#pragma once
// Description of a per-point attribute: name, value type, size of one value,
// default value and, for a composite ("custom") attribute, its children. A
// composite value is its children's values back to back, without gaps.
// The JSON form is what a point-data file keeps as the metadata of each
// attribute stream.

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2
{

enum AttributeType : std::int32_t
{
    AttributeNone = 0,
    AttributeFloat = 1,
    AttributeDouble = 2,
    AttributeUInt8 = 3,
    AttributeUInt16 = 4,
    AttributeUInt32 = 5,
    AttributeUInt64 = 6,
    AttributeInt8 = 7,
    AttributeInt16 = 8,
    AttributeInt32 = 9,
    AttributeInt64 = 10,
    AttributeCustom = 11,
};

// "none" for 0 and every code outside 0..11.
std::string AttributeTypeName(std::int32_t type);
// Exact, case-sensitive; "none" and unknown names give 0.
std::int32_t AttributeTypeFromName(const std::string& name);
// 0 for none, custom and codes outside 0..11.
std::int32_t AttributeTypeSize(std::int32_t type);

struct Attribute
{
    std::string name;
    std::int32_t type = AttributeNone;
    std::int32_t size = 0;
    const unsigned char* defaultValue = nullptr; // not owned
    std::vector<Attribute> children;
    std::int32_t index = -1;

    Attribute() = default;
    // Child form: no default, no children, index -1.
    Attribute(std::string name, std::int32_t type);
    // Catalogue form: the size of a composite is the sum of its children.
    Attribute(std::int32_t index, std::string name, std::int32_t type,
              const unsigned char* defaultValue, std::vector<Attribute> children);

    // Keeps the stored size as it is; no default value, index -1. Members of
    // the wrong kind raise the JSON library's error.
    static Attribute FromJson(const Json::Value& value);
    Json::Value ToJson() const;
};

} // namespace Kve::YWD2
