#include "core/ObjectByteArray.h"

#include "core/CArchive.h"

namespace Kve
{

bool SerializeObjectToByteArray(CByteArray& bytes, const CObject& object, int /*growStep*/)
{
    try
    {
        CArchive archive;
        // Serialize is one member for both directions, so it cannot be const.
        const_cast<CObject&>(object).Serialize(archive);
        bytes = archive.GetBytes();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool DeserializeObjectFromByteArray(CObject& object, const CByteArray& bytes)
{
    if (bytes.empty())
        return true;
    try
    {
        CArchive archive(bytes, {});
        object.Serialize(archive);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace Kve
