#pragma once
// Per-beam values of one catalogue attribute of a ping, packed back to back.
//
// Stored form (payload of a record of type 23, record version 1):
// | offset | type   | field                 |
// |--------|--------|-----------------------|
// | 0      | uint32 | pingId                |
// | 4      | uint32 | count of values       |
// | 8      | count x size bytes | values    |

#include "core/ISerializable.h"
#include "pointdata/ywd2/Attribute.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

class AttributeContainer : public ISerializable
{
public:
    std::vector<unsigned char> values;
    const Attribute* attribute = nullptr;
    std::uint32_t pingId = 0;

    std::size_t ValueSize() const
    {
        return attribute && attribute->size > 0 ? static_cast<std::size_t>(attribute->size) : 0;
    }
    std::size_t Count() const { return ValueSize() ? values.size() / ValueSize() : 0; }

    void serialize_to(IArchive& archive, unsigned version) const override;
    // Reading goes by the record version (ReadValues); this does nothing.
    void serialize_from(IArchive&) override {}
    // Reads a stored list of record version `version` (only 1 is known).
    void ReadValues(IArchive& archive, std::uint16_t version);
};

} // namespace Kve::YWD2
