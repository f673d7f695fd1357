/*
 * Translates attribute types between code, name and byte size, and converts attribute descriptions
 * to and from JSON. One table indexed by the type code answers all three questions; the map for
 * looking up names is derived from it on first use. The constructors take their sizes from that
 * table, while a description read from JSON brings its own.
 */
#include "pointdata/ywd2/Attribute.h"

#include <map>

namespace Kve::YWD2
{

namespace
{

struct TypeInfo
{
    const char* name;
    std::int32_t size;
};

// The position in the table is the type code, so the order must match AttributeType. A type added
// to the enum needs its row at the same position.
constexpr TypeInfo kTypes[] = {
    {"none", 0},     {"float", 4},    {"double", 8},   {"uint8_t", 1},
    {"uint16_t", 2}, {"uint32_t", 4}, {"uint64_t", 8}, {"int8_t", 1},
    {"int16_t", 2},  {"int32_t", 4},  {"int64_t", 8},  {"custom", 0},
};

bool Known(std::int32_t type)
{
    return type >= 0 && type <= AttributeCustom;
}

const std::map<std::string, std::int32_t>& NameTable()
{
    static const std::map<std::string, std::int32_t> table = []
    {
        std::map<std::string, std::int32_t> t;
        // Starts at 1, so "none" is not in the map; looking it up falls through to AttributeNone
        // like an unknown name.
        for (std::int32_t i = 1; i <= AttributeCustom; ++i)
            t.emplace(kTypes[i].name, i);
        return t;
    }();
    return table;
}

} // namespace

std::string AttributeTypeName(std::int32_t type)
{
    return Known(type) ? kTypes[type].name : "none";
}

std::int32_t AttributeTypeFromName(const std::string& name)
{
    const auto& t = NameTable();
    auto it = t.find(name);
    return it == t.end() ? AttributeNone : it->second;
}

std::int32_t AttributeTypeSize(std::int32_t type)
{
    return Known(type) ? kTypes[type].size : 0;
}

Attribute::Attribute(std::string n, std::int32_t t)
    : name(std::move(n)), type(t), size(AttributeTypeSize(t))
{
}

Attribute::Attribute(std::int32_t i, std::string n, std::int32_t t, const unsigned char* def,
                     std::vector<Attribute> kids)
    : name(std::move(n)), type(t), size(AttributeTypeSize(t)), defaultValue(def),
      children(std::move(kids)), index(i)
{
    if (!children.empty())
    {
        // The table gives a custom type size 0, so a composite gets its size here: two floats make
        // 4 + 4 = 8.
        size = 0;
        for (const Attribute& c : children)
            size += c.size;
    }
}

Attribute Attribute::FromJson(const Json::Value& value)
{
    Attribute a;
    a.name = value["attribute_name"].asString();
    a.type = AttributeTypeFromName(value["attribute_type"].asString());
    a.size = static_cast<std::int32_t>(value["attribute_size"].asUInt64());
    // A missing "children" member reads as a JSON null, which iterates as empty.
    for (const Json::Value& child : value["children"])
        a.children.push_back(FromJson(child));
    return a;
}

Json::Value Attribute::ToJson() const
{
    Json::Value v(Json::objectValue);
    v["attribute_name"] = name;
    v["attribute_type"] = AttributeTypeName(type);
    // Going through uint32 keeps a negative size within 32 bits: -1 is written as 4294967295.
    v["attribute_size"] = Json::UInt64(static_cast<std::uint32_t>(size));
    if (!children.empty())
    {
        Json::Value kids(Json::arrayValue);
        for (const Attribute& c : children)
            kids.append(c.ToJson());
        v["children"] = kids;
    }
    return v;
}

} // namespace Kve::YWD2
