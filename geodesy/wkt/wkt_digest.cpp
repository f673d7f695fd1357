/*
 * Computes MD5 digests of byte strings and uses them to compare WKT by content. A manager is first
 * written to a tree, the names are stripped from a copy of that tree, and its compact text is
 * hashed and returned in hexadecimal. Each function builds on the one before it, so a change in
 * the WKT text or in the stripping changes the digests as well.
 */
#include "geodesy/wkt/wkt_digest.h"

#include "core/Md5Transform.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_writer.h"

#include <cstring>

namespace Kve::geo2::wkt
{

std::array<std::uint8_t, 16> md5_digest(std::string_view bytes)
{
    std::uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::size_t offset = 0;
    for (; offset + 64 <= bytes.size(); offset += 64)
        Md5Transform(state, reinterpret_cast<const unsigned char*>(bytes.data() + offset), state);

    // The tail, the 0x80 marker and the bit length fill one or two blocks.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - offset;
    std::memcpy(tail, bytes.data() + offset, rest);
    tail[rest] = 0x80;
    // The marker and the 8-byte length take 9 bytes. A rest of 55 just fills one block (55 + 9 =
    // 64), while 56 needs a second.
    const std::size_t blocks = rest < 56 ? 1 : 2;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8u;
    // MD5 stores the length in bits, lowest byte first.
    for (int i = 0; i < 8; ++i)
        tail[blocks * 64 - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t b = 0; b < blocks; ++b)
        Md5Transform(state, tail + 64 * b, state);

    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
    // The tail may hold the end of a secret text: leave no copy behind.
    volatile unsigned char* wipe = tail;
    for (std::size_t i = 0; i < sizeof tail; ++i)
        wipe[i] = 0;
    return digest;
}

std::string text_digest(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : md5_digest(text))
    {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string wkt_digest(const wkt_object& tree)
{
    wkt_object copy = tree;
    copy.strip_names();
    return text_digest(copy.write(false));
}

std::string manager_digest(coordinate_manager& manager)
{
    wkt_writer writer(0);
    // Fixed writer settings keep the digest independent of the settings of other writers.
    writer.set_decimals(0);
    wkt_object tree;
    if (!writer.write_coordinate_manager(manager, tree, false))
        return {};
    return wkt_digest(tree);
}

} // namespace Kve::geo2::wkt
