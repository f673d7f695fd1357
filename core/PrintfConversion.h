#pragma once
// One printf conversion ("%-+ #0<width>.<precision><h|hh><letter>") printed
// without going through printf's format parser: std::to_chars and
// hand-built digits, byte for byte what snprintf prints in the C locale.
// Whatever is not proven identical (the hexadecimal float conversions, '#'
// with %g, a locale whose decimal point is not '.') goes to snprintf.

#include <cstdint>
#include <string>
#include <string_view>

struct PrintfConversion
{
    bool leftAlign = false;  ///< '-'
    bool plusSign = false;   ///< '+'
    bool spaceSign = false;  ///< ' '
    bool alternate = false;  ///< '#'
    bool zeroPad = false;    ///< '0'
    int width = 0;           ///< at least 0; no limit
    int precision = -1;      ///< -1: none given
    int shortLength = 0;     ///< 1 for "h", 2 for "hh" (integer conversions only)
    char conversion = 'f';   ///< one of d i o u x X, e E f F g G a A, s

    /// "%.<precision>f".
    static PrintfConversion Fixed(int precision);
    /// "%0<width>d".
    static PrintfConversion ZeroPadded(int width);
};

/// Appends what snprintf prints for `conversion` of a double (the
/// conversions e E f F g G a A; any other appends nothing).
void AppendPrintf(std::string& out, const PrintfConversion& conversion, double value);
/// Appends what snprintf prints for a 32-bit argument (d i o u x X; any
/// other appends nothing): d and i read the bits as signed, the others as
/// unsigned, as C does.
void AppendPrintf(std::string& out, const PrintfConversion& conversion, std::uint32_t bits);
void AppendPrintf(std::string& out, const PrintfConversion& conversion, std::int32_t value);
/// Appends what snprintf prints for %s of the text's bytes up to its first
/// zero byte.
void AppendPrintf(std::string& out, const PrintfConversion& conversion, std::string_view text);

/// "%.<decimals>f" of a value.
std::string FormatFixed(double value, int decimals);
void AppendFixed(std::string& out, double value, int decimals);
/// "%0<digits>d" of a value; 0 digits is "%d".
std::string FormatZeroPadded(std::int32_t value, int digits);
void AppendZeroPadded(std::string& out, std::int32_t value, int digits);

/// The conversion as printf text, e.g. "%-08.3f".
std::string PrintfConversionText(const PrintfConversion& conversion);
