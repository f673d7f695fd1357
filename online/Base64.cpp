/*
 * Encodes and decodes Base64 between memory buffers, containers and files. The encoders all go
 * through one buffer routine, whose output size is computed beforehand, and the decoders all go
 * through one group loop that hands its bytes to a callback, which decides whether they fit. The
 * file versions work a line at a time, so their memory use does not grow with the file, only with
 * its longest line.
 */
#include "online/Base64.h"

#include <array>
#include <cstdlib>
#include <cstdio>
#include <fstream>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 19 groups are 57 input bytes and 76 characters.
constexpr std::size_t kGroupsPerLine = 19;

// Entries outside the alphabet stay 0, the same as 'A', so characters must pass Kept before they
// are looked up. For '=' the 0 is useful: it adds no bits.
constexpr std::array<std::uint8_t, 256> ReverseTable() {
  std::array<std::uint8_t, 256> t{};
  for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
  return t;
}
constexpr auto kReverse = ReverseTable();

// Padding counts as kept because it is needed to complete the last group of four.
bool Kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

// Calls `emit` with each decoded byte; stops early when `emit` refuses.
template <class Emit>
void DecodeGroups(const char* text, std::size_t length, Emit emit) {
  unsigned char group[4];
  // The count runs on across skipped characters, so a group may be split by a line break.
  int kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!Kept(c)) continue;
    group[kept++] = c;
    if (kept < 4) continue;
    kept = 0;
    const unsigned v0 = kReverse[group[0]], v1 = kReverse[group[1]], v2 = kReverse[group[2]],
                   v3 = kReverse[group[3]];
    // The casts drop the bits that belong to the previous byte. "TWFu" has the values 19, 22, 5,
    // 46 and gives 77, 97, 110, which is "Man".
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(v0 << 2 | v1 >> 4),
                             static_cast<std::uint8_t>(v1 << 4 | v2 >> 2),
                             static_cast<std::uint8_t>(v2 << 6 | v3)};
    // "TQ==" yields one byte and "TWE=" two. A padded group does not end the loop, so text
    // appended after it is decoded as well.
    const int n = group[3] == '=' ? (group[2] == '=' ? 1 : 2) : 3;
    if (!emit(bytes, n)) return;
  }
}

}  // namespace

std::size_t Base64EncodedLength(std::size_t n) {
  const std::size_t characters = 4 * ((n + 2) / 3);
  // 57 bytes need 76 + 2 characters, but 56 need only 76, as their 19th group is padded and gets
  // no break.
  const std::size_t fullLines = n / (3 * kGroupsPerLine);  // breaks follow full groups only
  return characters + 2 * fullLines;
}

std::size_t Base64DecodedLength(std::string_view text) {
  // Line breaks are counted as characters, so wrapped text gives a little too much: two full
  // lines, 156 characters, give 117 for 114 bytes.
  std::size_t n = text.size() / 4 * 3;
  // The test on n keeps the unsigned subtraction from wrapping for a text that is only "==".
  if (text.size() >= 2 && text.substr(text.size() - 2) == "==") return n >= 2 ? n - 2 : 0;
  if (!text.empty() && text.back() == '=') return n >= 1 ? n - 1 : 0;
  return n;
}

std::size_t Base64EncodeBuffer(const void* bytes, std::size_t n, char* out) {
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  std::size_t w = 0;
  std::size_t groups = 0;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint8_t b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
    out[w++] = kAlphabet[b0 >> 2];
    out[w++] = kAlphabet[(b0 << 4 | b1 >> 4) & 63];
    out[w++] = kAlphabet[(b1 << 2 | b2 >> 6) & 63];
    out[w++] = kAlphabet[b2 & 63];
    // Groups are counted from the start of this call, so a caller encoding in pieces must pass
    // multiples of 57 bytes, except in the last piece.
    if (++groups % kGroupsPerLine == 0) {
      out[w++] = '\r';
      out[w++] = '\n';
    }
  }
  // The 8 bits left fill one character and the top of a second, with zero bits below: 'M' (77)
  // gives 19 and 16, "TQ==".
  if (n - i == 1) {
    out[w++] = kAlphabet[in[i] >> 2];
    out[w++] = kAlphabet[(in[i] << 4) & 63];
    out[w++] = '=';
    out[w++] = '=';
  } else if (n - i == 2) {
    out[w++] = kAlphabet[in[i] >> 2];
    out[w++] = kAlphabet[(in[i] << 4 | in[i + 1] >> 4) & 63];
    out[w++] = kAlphabet[(in[i + 1] << 2) & 63];
    out[w++] = '=';
  }
  return w;
}

void Base64Encode(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in) {
  // The output is overwritten before the input is read, so the two must not be the same vector.
  out.assign(Base64EncodedLength(in.size()), 0);
  out.resize(Base64EncodeBuffer(in.data(), in.size(), reinterpret_cast<char*>(out.data())));
}

void Base64Encode(std::string& out, const std::vector<std::uint8_t>& in) {
  out.assign(Base64EncodedLength(in.size()), '\0');
  out.resize(Base64EncodeBuffer(in.data(), in.size(), out.data()));
}

void Base64Decode(std::vector<std::uint8_t>& out, std::string_view in) {
  if (in.size() < 4) return;
  // Four characters give at most three bytes, so the input size is always room enough and the
  // callback needs no bounds check.
  out.assign(in.size(), 0);
  std::size_t w = 0;
  DecodeGroups(in.data(), in.size(), [&](const std::uint8_t* b, int n) {
    for (int k = 0; k < n; ++k) out[w++] = b[k];
    return true;
  });
  out.resize(w);
}

void Base64Decode(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in) {
  Base64Decode(out, std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
}

std::size_t Base64DecodeText(const char* text, std::uint8_t* out, std::size_t outSize) {
  if (!text || !out) return 0;
  std::size_t length = 0;
  while (text[length]) ++length;
  std::size_t w = 0;
  DecodeGroups(text, length, [&](const std::uint8_t* b, int n) {
    // A group goes in whole or not at all: with room for 4 bytes, "TWFuTWFu" writes 3.
    if (w + static_cast<std::size_t>(n) > outSize) return false;
    for (int k = 0; k < n; ++k) out[w++] = b[k];
    return true;
  });
  return w;
}

int Base64EncodeFile(const std::string& inputPath, const std::string& outputPath) {
  std::ifstream in(inputPath, std::ios::binary);
  // Tested before the output is opened, so an existing output file survives a missing input.
  if (!in) return 0;
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  if (!out) return 1;
  // One chunk makes exactly one line of 78 characters with its break, so the joined chunks equal a
  // single encoding of the whole file.
  char chunk[57];
  char text[80];
  // The last short read sets the fail state but still delivers bytes, so the loop tests the count
  // and not the stream.
  while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    out.write(text, static_cast<std::streamsize>(Base64EncodeBuffer(chunk, n, text)));
  }
  out.flush();
  return 0;
}

int Base64DecodeFile(const std::string& inputPath, const std::string& outputPath) {
  std::ifstream in(inputPath, std::ios::binary);
  if (!in) return 0;
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  if (!out) return 1;
  // Lines of any length: each is decoded whole, not cut at a fixed buffer.
  std::string line;
  std::vector<std::uint8_t> bytes;
  // Each line must hold whole groups, since a remainder is not carried to the next. The carriage
  // return getline leaves is skipped.
  while (std::getline(in, line)) {
    bytes.assign(line.size(), 0);
    bytes.resize(Base64DecodeText(line.c_str(), bytes.data(), bytes.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  out.flush();
  return 0;
}

std::size_t Base64AllocEncodeBuffer(std::size_t n, char** out) {
  const std::size_t size = Base64EncodedLength(n);
  *out = static_cast<char*>(std::calloc(size ? size : 1, 1));
  // An empty input also answers 0, but with a one-byte buffer to free; only a null pointer tells a
  // failed allocation.
  return *out ? size : 0;
}

std::size_t Base64AllocDecodeBuffer(std::string_view text, std::uint8_t** out) {
  const std::size_t size = Base64DecodedLength(text);
  *out = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
  return *out ? size : 0;
}
