#pragma once
// Reads the time tag another system puts into its telegrams and, when
// asked, removes it so the rest decodes as untagged. Kinds:
//   1 "...,<unix seconds>,<microseconds>\r"  (text; the numbers removed, "\r\n" kept)
//   2 "RTA" + DDMMYYYYhhmmssfff at 4, uint16 length of the rest at 22; 24 bytes removed
//   3 "TDYRTA1", int32 year at 8, uint16 month/day/hour/minute/second at 12..20,
//     int32 hundredths of ms at 22, int32 length of the rest at 27; 31 bytes removed
//   4 byte 0 = 2, bit 0 of byte 7 clear, uint32 seconds at 8, uint32 microseconds at 12; 16 removed
//   5 "RRIO", day at 8, month 10, year 12, hour 16, minute 18, second 20, ms 22 (text); 27 removed
//   6 "POS <ms since local midnight> " in any line; stripping keeps each line's text after it
// Unix and local times are returned as UTC.
#include <cstdint>
#include <vector>

#include "platform/SystemTime.h"

class C3RdPartyTimeTagDecoder {
 public:
  C3RdPartyTimeTagDecoder(std::int32_t kind, std::int32_t strip) : m_kind(kind), m_strip(strip) {}

  // `length` is the telegram's length in and its new length out; with
  // stripping the bytes are rewritten in place and never beyond `length`.
  bool DecodeTimeTag(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  // The array is resized to the new length on success.
  bool DecodeTimeTag(SYSTEMTIME& out, std::vector<std::uint8_t>& telegram) const;

  bool DecodeKind1(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  bool DecodeKind2(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  bool DecodeKind3(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  bool DecodeKind4(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  bool DecodeKind5(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;
  bool DecodeKind6(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const;

 private:
  bool Strips() const { return m_strip == 1; }
  void RemoveFront(std::uint8_t* bytes, std::int32_t& length, std::int32_t count) const;

  std::int32_t m_kind;
  std::int32_t m_strip;
};
