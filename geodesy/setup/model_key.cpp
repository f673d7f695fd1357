/*
 * Converts model keys from signed integers and authority texts, and narrows them to 32-bit codes.
 * The length of a text alone decides whether it is read as decimal or hexadecimal.
 */
#include "geodesy/setup/model_key.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace Kve::geo2
{

model_key model_key_from(std::int64_t n)
{
    if (n >= 0)
        return model_key(static_cast<std::uint64_t>(n));
    // Adding 1 before negating avoids overflow for the lowest 64-bit value. The unsigned
    // subtraction then wraps, so -1 becomes 2^128 - 1.
    const model_key magnitude(static_cast<std::uint64_t>(-(n + 1)) + 1u);
    return model_key(0) - magnitude;
}

bool key_equals(const model_key& key, std::int64_t n)
{
    return key == model_key_from(n);
}

bool is_local_model_key(const model_key& key)
{
    return key == local_geoid_key || key == local_height_level_key;
}

std::int32_t model_key_code(const model_key& key)
{
    return key < INT32_MAX ? static_cast<std::int32_t>(key) : INT32_MAX;
}

bool read_model_key(const std::string& text, model_key& key, bool& short_key)
{
    // The length counts any "0x" too: "0x1F" is read as decimal, stops at the x and gives key 0.
    if (text.size() <= 8)
    {
        // strtol sets errno on overflow but does not clear it, so a leftover ERANGE would reject a
        // good number.
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            return false;
        key = model_key_from(value);
        short_key = true;
        return true;
    }
    std::string digits = text;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > 32)
        throw std::invalid_argument("model key is not a 128-bit hexadecimal number: " + text);
    model_key value = 0;
    for (const char c : digits)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("model key is not a hexadecimal number: " + text);
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = (value << 4) | digit;
    }
    // Written only after the last digit is read, so a throw leaves the caller's key unchanged.
    key = value;
    short_key = false;
    return true;
}

} // namespace Kve::geo2
