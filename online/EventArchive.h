#pragma once
// Reading and writing the event model's records through the class-library
// archive: primitives with the archive's byte forms, counts checked against
// the bytes left, and the bad-schema error with the model's own texts.
#include <cstdint>
#include <string>

#include "core/CArchive.h"

namespace Kve::Event {

// The archive's bad-schema error (cause 7) with the text the event model
// gives it ("Bad Schema  Kve::Event::CType" ...).
class CBadSchemaException : public CArchiveException {
 public:
  CBadSchemaException(const std::string& text, const std::string& fileName)
      : CArchiveException(badSchema, fileName), m_text(text) {}
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  std::string m_text;
};

[[noreturn]] void ThrowBadSchema(const CArchive& ar, const std::string& text);

std::int32_t ReadInt32(CArchive& ar);
double ReadDouble(CArchive& ar);
// Any non-zero byte is true.
bool ReadBool(CArchive& ar);
std::uint8_t ReadByte(CArchive& ar);
std::string ReadText(CArchive& ar);
void WriteBool(CArchive& ar, bool value);

// A count read from the archive: negative, or more elements of at least
// `minimumElementSize` bytes than the archive has left, is damage
// (end of file) and never sizes anything.
std::uint32_t ReadCheckedCount(CArchive& ar, std::size_t minimumElementSize);
std::size_t BytesLeft(const CArchive& ar);

}  // namespace Kve::Event
