#include "core/Checksum.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace
{

constexpr std::uint32_t Crc32Step(std::uint32_t value)
{
    for (int bit = 0; bit < 8; ++bit)
        value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    return value;
}

constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
        table[i] = Crc32Step(i);
    return table;
}

constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0x8408u : value >> 1;
        table[i] = static_cast<std::uint16_t>(value);
    }
    return table;
}

constexpr auto crc32Table = MakeCrc32Table();
constexpr auto crc16Table = MakeCrc16Table();
static_assert(crc16Table[1] == 0x1189 && crc16Table[4] == 0x4624);
static_assert(crc32Table[1] == 0x77073096);

// "%0<digits>X" of a sum that never needs more digits (each kind's sum
// is masked to its width), written backwards before `end`; once per
// exported line, so not through printf.
char* HexBefore(char* end, std::uint32_t value, int digits)
{
    for (int i = 0; i < digits; ++i, value >>= 4)
        *--end = "0123456789ABCDEF"[value & 0xFu];
    return end;
}

// Eight bytes at a time: the XOR of the words' lanes folds into one byte.
std::uint32_t XorOfBytes(std::string_view bytes)
{
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        wide ^= word;
    }
    for (; i < bytes.size(); ++i)
        wide ^= static_cast<unsigned char>(bytes[i]);
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    return static_cast<std::uint32_t>(wide & 0xFFu);
}

struct Sum
{
    std::uint32_t value;
    int digits;
};

Sum SumOf(std::string_view text, std::size_t startIndex, std::int32_t kind)
{
    const std::string_view covered = startIndex < text.size() ? text.substr(startIndex) : std::string_view{};
    switch (kind) {
    case Kve::ChecksumMod256: {
        std::uint32_t sum = 0;
        for (unsigned char byte : covered)
            sum += byte;
        return {sum & 0xFFu, 2};
    }
    case Kve::ChecksumCrc16: {
        std::uint16_t r = 0;
        for (unsigned char byte : covered)
            r = static_cast<std::uint16_t>((r >> 8) ^ crc16Table[(r ^ byte) & 0xFFu]);
        return {r, 4};
    }
    case Kve::ChecksumCrc32: {
        std::uint32_t r = 0;
        for (unsigned char byte : covered)
            r = (r >> 8) ^ crc32Table[(r ^ byte) & 0xFFu];
        return {r, 8};
    }
    default: return {XorOfBytes(covered), 2};
    }
}

bool HasAsterisk(std::int32_t kind) { return kind != Kve::ChecksumMod256 && kind != Kve::ChecksumCrc16; }

} // namespace

std::uint32_t Crc32TableEntry(std::uint32_t value) { return Crc32Step(value); }

std::string ComputeChecksum(std::string_view text, std::size_t startIndex, std::int32_t kind)
{
    const Sum sum = SumOf(text, startIndex, kind);
    char hex[8];
    return std::string(HexBefore(hex + sizeof hex, sum.value, sum.digits), hex + sizeof hex);
}

void AppendChecksum(std::string& text, std::size_t startIndex, std::int32_t kind)
{
    const Sum sum = SumOf(text, startIndex, kind);
    char piece[9];
    char* const end = piece + sizeof piece;
    char* start = HexBefore(end, sum.value, sum.digits);
    if (HasAsterisk(kind))
        *--start = '*';
    text.append(start, static_cast<std::size_t>(end - start));
}

void AppendOutputLineChecksum(std::string& line, std::int32_t kind)
{
    if (kind == Kve::ChecksumNone || line.empty())
        return;
    char skipped = 0;
    switch (kind) {
    case Kve::ChecksumMod256: break;
    case Kve::ChecksumCrc16: skipped = '@'; break;
    case Kve::ChecksumCrc32: skipped = '#'; break;
    default: skipped = '$'; break;
    }
    AppendChecksum(line, line.front() == skipped ? 1 : 0, kind);
}

bool IsNmeaChecksumValid(std::string_view text)
{
    if (text.empty() || text.front() != '$')
        return false;
    const std::size_t star = text.rfind('*');
    if (star == std::string_view::npos)
        return false;
    // Like a "%X" read: leading white space is skipped, the digits end at the
    // first other character. Unlike it, no digit at all is a failure, not 0.
    std::size_t i = star + 1;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::uint64_t stated = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[i])));
        stated = std::min<std::uint64_t>(stated * 16 + (c <= '9' ? c - '0' : c - 'A' + 10), 0x100000000ull);
    }
    if (digits == 0)
        return false;
    std::uint32_t x = 0;
    for (unsigned char byte : text.substr(1, star - 1))
        x ^= byte;
    return stated == x;
}
