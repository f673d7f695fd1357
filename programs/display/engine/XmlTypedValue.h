#pragma once
// A value with the XML-Data type it is stored as ("dt:dt"): the type name
// and the value's lexical form in that type (decimal numbers, "1"/"0" for
// "Boolean", Base64 for "bin.base64"). The makers pick the type from the
// C++ type as the settings document names it; the readers convert a stored
// value to the type asked for and fail on a text that is no valid form.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kve
{

struct XmlTypedValue
{
    /// Empty for an element without a data type (plain text).
    std::string type;
    std::string text;

    static XmlTypedValue I1(std::int8_t value);
    static XmlTypedValue I2(std::int16_t value);
    static XmlTypedValue I4(std::int32_t value);   ///< a 32-bit long
    static XmlTypedValue Int(int value);
    static XmlTypedValue UI1(std::uint8_t value);
    static XmlTypedValue UI2(std::uint16_t value);
    static XmlTypedValue UI4(std::uint32_t value); ///< unsigned long and unsigned int alike
    static XmlTypedValue R4(float value);
    static XmlTypedValue R8(double value);
    static XmlTypedValue Boolean(bool value);
    static XmlTypedValue Binary(const void* bytes, std::size_t length);
    static XmlTypedValue String(std::string value);

    /// Whether the text is a valid form of the declared type.
    bool IsValid() const;

    /// The value as an integer within [minimum, maximum]: integer texts,
    /// Booleans (1/0) and floating texts rounded to the nearest; nothing
    /// when out of range or not a number.
    std::optional<std::int64_t> ToInteger(std::int64_t minimum, std::int64_t maximum) const;
    std::optional<double> ToReal() const;
    std::optional<bool> ToBool() const;
    /// The bytes of a "bin.base64" value; nothing for any other type.
    std::optional<std::vector<std::uint8_t>> ToBytes() const;
};

} // namespace Kve
