/*
 * Converts an object to and from a byte vector by building a ByteVectorArchive on the vector and
 * letting the object write or read itself through it.
 */
#include "core/SerializeBytes.h"

#include "core/ByteVectorArchive.h"

namespace Kve
{

bool SerializeToBytes(std::vector<char>& bytes, const ISerializable& object, std::size_t reserve)
{
    bytes.clear();
    bytes.reserve(reserve);
    ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return true;
}

bool DeserializeFromBytes(ISerializable& object, const std::vector<char>& bytes)
{
    if (bytes.empty())
        return true;
    ByteVectorArchive archive(bytes);
    object.serialize_from(archive);
    return true;
}

} // namespace Kve
