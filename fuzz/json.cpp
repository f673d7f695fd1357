// The core JSON parse: text to value, value back to text, and the enum
// definitions a schema holds.

#include "core/JsonUtilities.h"
#include "fuzz/FuzzInput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        const ::Json::Value value = Kve::Json::parse(KveFuzz::Text(data, size));
        const std::string again = Kve::Json::to_string(value);
        if (Kve::Json::parse(again) != value)
            throw std::logic_error("a parsed value does not read back from its own text");
        if (value.isObject())
        {
            try
            {
                (void)Kve::Json::Enum(value["schema"], "mode");
            }
            catch (const std::runtime_error&) // not an enum definition: documented errors
            {
            }
            catch (const std::invalid_argument&)
            {
            }
        }
    }
    catch (const Kve::Json::Parse_error&)
    {
    }
    return 0;
}
