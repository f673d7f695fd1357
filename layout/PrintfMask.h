#pragma once
// User masks from layout files are printf-style texts. They are never handed
// to printf as they stand: every conversion is parsed, checked against the
// one argument the caller passes, and printed on its own. A mask that asks
// for more than that (another argument type, '*', '$', 'n', 'p', more
// conversions than the caller passes) is refused.

#include <cstdint>
#include <string>
#include <string_view>

enum class MaskArgument
{
    Double,
    Int32,
    UInt32,
    Text,
};

/// One value handed to every conversion of a mask.
struct MaskValue
{
    MaskArgument kind = MaskArgument::Double;
    double real = 0.0;
    std::int32_t integer = 0;
    std::uint32_t unsignedInteger = 0;
    std::string_view text;
};

/// Prints `mask` with `value` passed to each of its conversions (at most
/// `maxConversions` of them). Returns false, leaving `out` unspecified, when
/// the mask holds a conversion that does not fit the value.
bool FormatUserMask(std::string& out, std::string_view mask, const MaskValue& value,
                    int maxConversions);

/// Double to 32-bit integer, wrapping modulo 2^32 instead of the undefined
/// conversion of out-of-range values; NaN gives 0.
std::uint32_t WrapToUInt32(double value);
std::int32_t WrapToInt32(double value);
