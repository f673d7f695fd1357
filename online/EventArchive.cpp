/*
 * Wraps the archive's stream operators as functions returning values, so record readers can use
 * them directly in expressions; counts are checked before use.
 */
#include "online/EventArchive.h"

namespace Kve::Event {

void ThrowBadSchema(const CArchive& ar, const std::string& text) { throw CBadSchemaException(text, ar.GetFileName()); }

std::int32_t ReadInt32(CArchive& ar) {
  std::int32_t v = 0;
  ar >> v;
  return v;
}

double ReadDouble(CArchive& ar) {
  double v = 0;
  ar >> v;
  return v;
}

std::uint8_t ReadByte(CArchive& ar) {
  std::uint8_t v = 0;
  ar >> v;
  return v;
}

bool ReadBool(CArchive& ar) { return ReadByte(ar) != 0; }

std::string ReadText(CArchive& ar) {
  std::string text;
  ar.ReadString(text);
  return text;
}

void WriteBool(CArchive& ar, bool value) { ar << static_cast<std::uint8_t>(value ? 1 : 0); }

// The subtraction is unsigned and relies on the position not exceeding the size.
std::size_t BytesLeft(const CArchive& ar) { return ar.GetBytes().size() - ar.GetPosition(); }

std::uint32_t ReadCheckedCount(CArchive& ar, std::size_t minimumElementSize) {
  const std::int32_t count = ReadInt32(ar);
  // The negative test comes first because the cast would turn such a count into a huge one. Five
  // elements of 4 bytes need 20 bytes, so 19 left fails; zero passes.
  if (count < 0 || static_cast<std::size_t>(count) * minimumElementSize > BytesLeft(ar))
    ar.Fail(CArchiveException::endOfFile);
  return static_cast<std::uint32_t>(count);
}

}  // namespace Kve::Event
