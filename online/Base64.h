#pragma once
// Base64 with the standard alphabet, "=" padding and a CR LF after every
// full line of 76 characters (19 groups), as MIME writes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The encoded size: 4 ceil(n / 3) characters and a line break for every 76
// of them. A line break after an incomplete last group is not written and
// not counted.
std::size_t Base64EncodedLength(std::size_t n);
std::size_t Base64DecodedLength(std::string_view text);

void Base64Encode(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in);
void Base64Encode(std::string& out, const std::vector<std::uint8_t>& in);
// `out` must hold Base64EncodedLength(n) bytes; answers the count written.
std::size_t Base64EncodeBuffer(const void* bytes, std::size_t n, char* out);

// Characters outside the alphabet (line breaks, blanks) are skipped; a
// final group of fewer than four kept characters is dropped. The output
// stays untouched for an input shorter than four bytes.
void Base64Decode(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in);
void Base64Decode(std::vector<std::uint8_t>& out, std::string_view in);
// Decodes up to the end of `text` or its first NUL into `out`, which holds
// `outSize` bytes; decoding stops when the next group would not fit.
// Answers the count of bytes written.
std::size_t Base64DecodeText(const char* text, std::uint8_t* out, std::size_t outSize);

// 0 done (or input not opened), 1 output not opened.
int Base64EncodeFile(const std::string& inputPath, const std::string& outputPath);
int Base64DecodeFile(const std::string& inputPath, const std::string& outputPath);

// Zeroed buffers from the C heap (the caller frees them with free()) of
// the encoded or decoded size; the size, 0 when nothing could be allocated.
std::size_t Base64AllocEncodeBuffer(std::size_t n, char** out);
std::size_t Base64AllocDecodeBuffer(std::string_view text, std::uint8_t** out);
