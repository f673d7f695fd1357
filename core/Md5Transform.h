#pragma once
// The MD5 compression function (RFC 1321, section 3.4). Digests are built
// on it by the caller: initial state 67452301 EFCDAB89 98BADCFE 10325476,
// one call per 64-byte block, standard padding (0x80, zeros, the bit length
// as 64-bit little-endian) into one or two final blocks.

#include <cstdint>

/// output = input + the 64 MD5 steps over `block` (64 bytes, read as
/// sixteen little-endian words). `output` and `input` may be the same four
/// words. No padding, no length handling.
void Md5Transform(std::uint32_t output[4], const unsigned char block[64], const std::uint32_t input[4]);
