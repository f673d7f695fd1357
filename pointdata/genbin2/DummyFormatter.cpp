#include "pointdata/genbin2/DummyFormatter.h"

namespace Kve::GenBin2
{

void* DummyFormatter::CreateRecord(std::uint32_t) const
{
    return new std::vector<char>;
}

void DummyFormatter::DeleteRecord(std::uint32_t, void* object) const
{
    delete static_cast<std::vector<char>*>(object);
}

bool DummyFormatter::DecodeRecord(void* object, std::uint16_t, std::uint16_t,
                                  const std::vector<char>& payload, Json::Value&) const
{
    if (!object)
        return false;
    *static_cast<std::vector<char>*>(object) = payload;
    return true;
}

bool DummyFormatter::EncodeRecord(const void* object, std::uint16_t, std::uint16_t,
                                  std::vector<char>& payload, Json::Value&) const
{
    if (!object)
        return false;
    payload = *static_cast<const std::vector<char>*>(object);
    return true;
}

} // namespace Kve::GenBin2
