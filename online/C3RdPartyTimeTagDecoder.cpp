/*
 * Finds the time tag that a recording device put into a telegram and turns it into a SYSTEMTIME,
 * by one of six layouts chosen by m_kind. Kinds 2 to 5 are fixed headers in front of the data,
 * kind 1 is two numbers at the end of a text line, and kind 6 is a prefix inside text lines. When
 * Strips() holds, the tag is also cut out of the bytes and the length is lowered to match, so
 * later code sees the data alone. A decoder that finds no tag leaves the output time as it was.
 */
#include "online/C3RdPartyTimeTagDecoder.h"

#include "online/DriverTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "core/TimeTexts.h"

namespace {

// atoi of a fixed-width field.
int Field(const std::uint8_t* bytes, int offset, int width) {
  // The fields stand next to each other without separators, so the digits are copied out first;
  // atoi on the telegram itself would run on into the next field. The zeroed buffer ends the text,
  // which limits the width to 15.
  char text[16] = {};
  std::memcpy(text, bytes + offset, static_cast<std::size_t>(width));
  return std::atoi(text);
}

// Copies instead of casting the pointer, as offsets such as 27 are not aligned. The value is taken
// in the byte order of the host.
template <class T>
T At(const std::uint8_t* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

SYSTEMTIME FromFields(int year, int month, int day, int hour, int minute, int second, int ms) {
  SYSTEMTIME t{};
  // The day of the week is not filled in and stays 0.
  t.wYear = static_cast<std::uint16_t>(year);
  t.wMonth = static_cast<std::uint16_t>(month);
  t.wDay = static_cast<std::uint16_t>(day);
  t.wHour = static_cast<std::uint16_t>(hour);
  t.wMinute = static_cast<std::uint16_t>(minute);
  t.wSecond = static_cast<std::uint16_t>(second);
  t.wMilliseconds = static_cast<std::uint16_t>(ms);
  return t;
}

SYSTEMTIME FromUnix(double seconds) { return SystemTimeFromKveTime(CKVETime::FromUnixSeconds(seconds)); }

}  // namespace

// The caller must have checked that the length is at least the count. The decoders ask for one
// byte more than their header, so some data always remains. The ranges overlap, hence memmove.
void C3RdPartyTimeTagDecoder::RemoveFront(std::uint8_t* bytes, std::int32_t& length, std::int32_t count) const {
  if (!Strips()) return;
  std::memmove(bytes, bytes + count, static_cast<std::size_t>(length - count));
  length -= count;
}

bool C3RdPartyTimeTagDecoder::DecodeTimeTag(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  // Kind 0 means no time tag is expected and returns without a trace.
  if (!bytes || length <= 0 || m_kind == 0) return false;
  bool ok = false;
  switch (m_kind) {
    case 1: ok = DecodeKind1(out, bytes, length); break;
    case 2: ok = DecodeKind2(out, bytes, length); break;
    case 3: ok = DecodeKind3(out, bytes, length); break;
    case 4: ok = DecodeKind4(out, bytes, length); break;
    case 5: ok = DecodeKind5(out, bytes, length); break;
    case 6: ok = DecodeKind6(out, bytes, length); break;
    default: break;
  }
  // After a failure the trace shows the values the caller passed in, so they should be
  // initialised.
  DriverTrace("\n%s, timetag type = %d, Decoding %s\n Timetag: %02d-%02d-%02d %02d:%02d:%02d.%03d ----------\n",
              "C3RdPartyTimeTagDecoder::DecodeTimeTag", static_cast<int>(m_kind), ok ? "OK" : "FAILED", out.wDay,
              out.wMonth, out.wYear, out.wHour, out.wMinute, out.wSecond, out.wMilliseconds);
  return ok;
}

bool C3RdPartyTimeTagDecoder::DecodeTimeTag(SYSTEMTIME& out, std::vector<std::uint8_t>& telegram) const {
  auto length = static_cast<std::int32_t>(telegram.size());
  // Decoding works on a copy, and the telegram is replaced only when there is a result to keep.
  std::vector<std::uint8_t> work = telegram;
  if (!DecodeTimeTag(out, work.data(), length)) {
    // Kind 6 rewrites its lines whether or not a tag was found.
    if (m_kind == 6 && Strips() && !telegram.empty()) {
      work.resize(static_cast<std::size_t>(length));
      telegram = work;
    }
    return false;
  }
  work.resize(static_cast<std::size_t>(length));
  telegram = work;
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind1(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  // The tag is the last two comma fields before the first carriage return: seconds since 1970 and
  // microseconds. "$A,1,1700000000,250000" gives 1700000000.25 s and, when stripped, leaves "$A,1"
  // with a new line end.
  const std::size_t cr = text.find('\r');
  if (cr == std::string::npos) return false;
  const std::size_t last = text.rfind(',');
  // A comma behind the first carriage return fails the telegram, so a second line with fields is
  // not accepted.
  if (last == std::string::npos || last > cr) return false;
  // With the comma at 0, last - 1 would wrap round and the next search would cover the whole text.
  if (last == 0) return false;
  const std::size_t earlier = text.rfind(',', last - 1);
  if (earlier == std::string::npos || earlier > cr) return false;
  const double seconds = std::atof(text.c_str() + earlier + 1);
  const double micro = std::atof(text.c_str() + last + 1);
  // The lower bound keeps ordinary trailing numbers, such as ",12,34", from being taken for a
  // time.
  if (seconds < 1113013969.0 || micro < 0) return false;
  out = FromUnix(seconds + micro * 1e-6);
  if (Strips()) {
    // The carriage return follows the numbers, so the two bytes fit.
    bytes[earlier] = '\r';
    bytes[earlier + 1] = '\n';
    length = static_cast<std::int32_t>(earlier + 2);
  }
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind2(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  if (length < 25 || std::memcmp(bytes, "RTA", 3) != 0) return false;
  // The header is 24 bytes and states the size of its data at offset 22. A telegram of 30 bytes
  // may state up to 6; a smaller number passes, and the bytes beyond it are kept.
  if (At<std::uint16_t>(bytes, 22) > length - 24) return false;
  out = FromFields(Field(bytes, 8, 4), Field(bytes, 6, 2), Field(bytes, 4, 2), Field(bytes, 12, 2),
                   Field(bytes, 14, 2), Field(bytes, 16, 2), Field(bytes, 18, 3));
  RemoveFront(bytes, length, 24);
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind3(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  if (length < 32 || std::memcmp(bytes, "TDYRTA1", 7) != 0) return false;
  const std::int32_t rest = At<std::int32_t>(bytes, 27);
  // The size is signed here, so a negative one has to be refused separately.
  if (rest < 0 || rest > length - 31) return false;
  // Binary fields, unlike the digits of kind 2. The last one counts units of 10 microseconds:
  // 98765 / 100 gives 987 ms.
  out = FromFields(At<std::int32_t>(bytes, 8), At<std::uint16_t>(bytes, 12), At<std::uint16_t>(bytes, 14),
                   At<std::uint16_t>(bytes, 16), At<std::uint16_t>(bytes, 18), At<std::uint16_t>(bytes, 20),
                   At<std::int32_t>(bytes, 22) / 100);
  RemoveFront(bytes, length, 31);
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind4(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  if (length < 17 || bytes[0] != 2 || (bytes[7] & 1)) return false;
  // Unsigned seconds since 1970 and microseconds: 1700000000 and 250000 give 1700000000.25 s.
  out = FromUnix(static_cast<double>(At<std::uint32_t>(bytes, 8)) + At<std::uint32_t>(bytes, 12) * 1e-6);
  RemoveFront(bytes, length, 16);
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind5(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  if (length < 28 || std::memcmp(bytes, "RRIO", 4) != 0) return false;
  // The same digit layout as kind 2, with each field four bytes further on.
  out = FromFields(Field(bytes, 12, 4), Field(bytes, 10, 2), Field(bytes, 8, 2), Field(bytes, 16, 2),
                   Field(bytes, 18, 2), Field(bytes, 20, 2), Field(bytes, 22, 3));
  RemoveFront(bytes, length, 27);
  return true;
}

bool C3RdPartyTimeTagDecoder::DecodeKind6(SYSTEMTIME& out, std::uint8_t* bytes, std::int32_t& length) const {
  const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped, and a carriage return stays part of its line.
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  bool found = false;
  double ms = 0;
  std::string rewritten;
  for (const auto& line : lines) {
    std::string kept = line;
    const std::size_t pos = line.find("POS ");
    if (pos != std::string::npos) {
      const std::size_t space = line.find(' ', pos + 4);
      // The number must follow "POS " directly; a second blank there means no tag.
      if (space != std::string::npos && space > pos + 4) {
        // With several tagged lines the last one sets the time, though each loses its prefix. "POS
        // 43200000 $X,1" becomes "$X,1", and anything before "POS " goes too.
        ms = std::atof(line.c_str() + pos + 4);
        found = true;
        kept = line.substr(space + 1);
      }
    }
    rewritten += kept + "\n";
  }
  // Done before the test for a tag, so the lines are rewritten even when the answer is false; the
  // vector overload relies on this.
  if (Strips()) {
    // Every line gains a line feed; what does not fit the telegram is cut.
    const std::size_t n = std::min(rewritten.size(), static_cast<std::size_t>(length));
    std::memcpy(bytes, rewritten.data(), n);
    length = static_cast<std::int32_t>(n);
  }
  if (!found) return false;
  // The tag holds only milliseconds since midnight, so the date comes from the computer's clock in
  // its local zone.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  // Lets mktime work out whether summer time held at midnight, which may differ from now.
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  out = FromUnix(static_cast<double>(midnight) + ms * 0.001);
  return true;
}
