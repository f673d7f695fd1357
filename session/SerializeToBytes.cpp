/*
 * Runs a record's own serialize methods over an archive on a byte vector and turns an
 * IArchiveException into false; exceptions of other types still reach the caller.
 */
#include "session/SerializeToBytes.h"

#include "core/ByteVectorArchive.h"

namespace Kve
{

bool serialize_to_bytes(const ISerializable& object, std::vector<char>& bytes)
{
    try
    {
        ByteVectorArchive archive(bytes);
        object.serialize_to(archive, 0);
        return true;
    }
    catch (const IArchiveException&)
    {
        return false;
    }
}

// Bytes left after the record are not checked, so true does not mean the vector was used up.
bool deserialize_from_bytes(const std::vector<char>& bytes, ISerializable& object)
{
    try
    {
        // The archive only reads from a vector it is given for reading.
        auto& source = const_cast<std::vector<char>&>(bytes);
        ByteVectorArchive archive(source);
        object.serialize_from(archive);
        return true;
    }
    catch (const IArchiveException&)
    {
        return false;
    }
}

} // namespace Kve
