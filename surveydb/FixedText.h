#pragma once
// Fixed-size, NUL-terminated text fields of stored records.
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <string>

// Copies at most `maxChars` characters of `src` (stopping at its NUL) into
// `dst` and terminates; the rest of `dst` is zero-filled.
template <std::size_t N>
void CopyFixedText(char (&dst)[N], const char* src, std::size_t maxChars) {
  static_assert(N > 0);
  const std::size_t limit = std::min(maxChars, N - 1);
  std::size_t n = 0;
  while (src && n < limit && src[n]) ++n;
  std::memset(dst, 0, N);
  if (n) std::memcpy(dst, src, n);
}

template <std::size_t N>
void CopyFixedText(char (&dst)[N], const std::string& src) {
  CopyFixedText(dst, src.c_str(), N - 1);
}

// The text of a field: up to its NUL, or the whole field when unterminated.
inline std::string FixedText(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(field, n);
}

template <std::size_t N>
std::string FixedText(const char (&field)[N]) {
  return FixedText(field, N);
}
