#include "core/ObjectByteArray.h"

#include "core/CArchive.h"

#include <utility>

namespace Kve
{

bool SerializeObjectToByteArray(CByteArray& bytes, const CObject& object, int growStep)
{
    try
    {
        CArchive archive;
        // Serialize is one member for both directions, so it cannot be const.
        const_cast<CObject&>(object).Serialize(archive);
        CByteArray stored = archive.GetBytes();
        if (growStep > 0)
            stored.reserve(stored.size() + static_cast<std::size_t>(growStep));
        bytes = std::move(stored);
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
