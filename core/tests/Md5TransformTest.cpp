/*
 * Checks the MD5 block transform against known digests. The transform only mixes one 64-byte block
 * into a four-word state, so Md5Hex adds the start state, the padding and the hex output around
 * it. Pattern supplies input of a chosen length for the cases where the padding changes its shape.
 */
#include "core/Md5Transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The digest the geodesy code builds on the transform: whole blocks, then
// the standard padding into one or two final blocks.
std::string Md5Hex(const std::string& text)
{
    std::uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t whole = text.size() / 64 * 64;
    // The state is both input and output, so each block continues from the one before. This relies
    // on the transform allowing the same array for both, which the last test checks.
    for (std::size_t i = 0; i < whole; i += 64)
        Md5Transform(state, data + i, state);
    unsigned char tail[128] = {};
    const std::size_t rest = text.size() - whole;
    std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the 8-byte length must fit behind the rest: 55 + 1 + 8 = 64 fills one
    // block, while 56 spills into a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    // The length counts bits, not bytes, and is stored lowest byte first at the very end of the
    // last block.
    const std::uint64_t bits = std::uint64_t{text.size()} * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64)
        Md5Transform(state, tail + i, state);
    std::string hex;
    for (std::uint32_t word : state)
        for (int i = 0; i < 4; ++i) {
            char two[3];
            // Each word is printed lowest byte first, so 0xd98c1dd4 reads d41d8cd9.
            std::snprintf(two, sizeof two, "%02x", (word >> (8 * i)) & 0xFF);
            hex += two;
        }
    return hex;
}

std::string Pattern(std::size_t n)
{
    std::string text(n, '\0');
    // The factor 7 is odd, so 256 bytes pass before a value repeats, and swapped or skipped bytes
    // change the digest.
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>((i * 7 + 3) % 256);
    return text;
}

} // namespace

TEST(Md5Transform, Rfc1321Suite)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(Md5Hex(text), digest) << text;
}

TEST(Md5Transform, OneAndTwoFinalBlocks)
{
    // Digests from Python's hashlib for the lengths around the padding
    // boundaries (55 fits one final block, 56 needs two).
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {63, "a62f6d59e837867693f042f5b8f5a236"},  {64, "7160b8fb5e9e4023d549c3971fbaeead"},
        {65, "70bd662e7aefbda85a0f7244167b7897"},  {128, "10b2da1a82f16d99a81a7203fe9f02cb"},
    };
    for (const auto& [size, digest] : cases)
        EXPECT_EQ(Md5Hex(Pattern(size)), digest) << size;
}

TEST(Md5Transform, SeparateOutputLeavesInputAlone)
{
    const std::uint32_t input[4] = {1, 2, 3, 4};
    unsigned char block[64] = {};
    std::uint32_t separate[4];
    Md5Transform(separate, block, input);
    std::uint32_t same[4] = {1, 2, 3, 4};
    // Writing over its own input must give the same words as separate arrays do.
    Md5Transform(same, block, same);
    EXPECT_EQ(std::vector<std::uint32_t>(separate, separate + 4), std::vector<std::uint32_t>(same, same + 4));
    EXPECT_EQ(input[0], 1u);
}
