#pragma once
// Hand-written conversions between UTF-8, UTF-16, 32-bit code points,
// ISO-8859-1 and Windows-1252. No locale or code page is consulted.
//
// The strict converters check their input and throw on the first malformed
// unit; nothing is returned then. The lenient pair (`utf8_to_utf32`,
// `utf8_to_ucs2`, and `ucs2_to_utf8` the other way) converts unit by unit
// without pairing surrogates; older callers rely on that.
//
// UTF-16 and the 16-bit units of the lenient pair are `std::u16string`
// (Windows' 16-bit wide text); code points are `std::u32string`.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Kve
{

/// Malformed input of a strict converter.
class utf_encoding_error : public std::runtime_error
{
public:
    utf_encoding_error() : std::runtime_error("invalid UTF encoding") {}
};

/// A value no UTF-16 text or Unicode scalar can hold (above 0x10FFFF, or a
/// surrogate where a scalar is required).
class unicode_plane_error : public std::runtime_error
{
public:
    unicode_plane_error() : std::runtime_error("character value is outside the Unicode plane") {}
};

/// Strict: rejects stray continuation bytes, C0/C1 leads, overlong forms,
/// encoded surrogates and truncated sequences (`utf_encoding_error`) and
/// values above 0x10FFFF or 5/6-byte forms (`unicode_plane_error`).
/// Zero characters are dropped.
std::u16string utf8_to_utf16(std::string_view utf8);

/// Strict: a surrogate must be part of a high-low pair (`utf_encoding_error`).
std::string utf16_to_utf8(std::u16string_view utf16);

/// Strict pairing as `utf16_to_utf8`; one value per character.
std::u32string utf16_to_utf32(std::u16string_view utf16);

/// Values above 0x10FFFF or in D800-DFFF: `unicode_plane_error`.
std::u16string utf32_to_utf16(std::u32string_view utf32);

/// Values above 0x10FFFF: `unicode_plane_error`; surrogate values are
/// written as three bytes.
std::string utf32_to_utf8(std::u32string_view utf32);

/// Lenient: any 2- to 6-byte form, no range, surrogate or overlong check;
/// `utf_encoding_error` only for a bad lead or a missing continuation byte.
/// Zero characters are dropped.
std::u32string utf8_to_utf32(std::string_view utf8);

/// As `utf8_to_utf32`, each value cut to its low 16 bits.
std::u16string utf8_to_ucs2(std::string_view utf8);

/// Each unit alone as 1 to 3 bytes; surrogates are not paired.
std::string ucs2_to_utf8(std::u16string_view ucs2);

/// ISO-8859-1 bytes to UTF-8; never fails.
std::string latin1_to_utf8(std::string_view latin1);

/// Strict; a character from U+0100 on: `utf_encoding_error`.
std::string utf8_to_latin1(std::string_view utf8);

/// Windows-1252 bytes to UTF-16; the five undefined bytes map to the code
/// point of the same value.
std::u16string cp1252_to_utf16(std::string_view cp1252);

/// Windows-1252 bytes to UTF-8.
std::string cp1252_to_utf8(std::string_view cp1252);

/// Strict UTF-8 to Windows-1252; a character Windows-1252 cannot hold is left
/// out without error.
std::string utf8_to_cp1252(std::string_view utf8);

} // namespace Kve
