/*
 * Moves a symbol between a file, memory and an archive; the kind is derived from the extension
 * only when loading from a file, while SetData leaves kind and name as they were.
 */
#include "online/CSymbol.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "online/EventArchive.h"
#include "online/FileUtilities.h"

namespace Kve::Event {

namespace {
std::string Upper(std::string text) {
  // The cast is needed because toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

bool CSymbol::SetData(const void* buffer, std::size_t length) {
  Data.Set(buffer, length);
  return true;
}

bool CSymbol::SetData(const std::vector<std::uint8_t>& bytes) {
  Data.CopyFrom(bytes);
  return true;
}

// Failures leave different states: a path that is no regular file changes only Name, a wrong
// extension changes nothing, and an empty or unreadable file clears Name and Data but keeps Kind.
bool CSymbol::LoadFromFile(const std::string& path, const std::string& requiredExtension) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(file, ec)) {
    Name = file.filename().string();
    return false;
  }
  std::string extension = file.extension().string();
  // The dot is dropped, so ".ico" compares as "ICO"; the required extension must be given without
  // a dot, in either case.
  if (!extension.empty()) extension.erase(0, 1);
  extension = Upper(extension);
  if (!requiredExtension.empty() && extension != Upper(requiredExtension)) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  if (bytes.empty()) {
    Name.clear();
    Data.clear();
    return false;
  }
  Data.CopyFrom(bytes);
  Name = file.filename().string();
  Kind = extension == "ICO" ? 1 : extension == "PRO" ? 2 : 0;
  return true;
}

bool CSymbol::SaveToFile(const std::string& path) const { return WriteByteArrayToFile(path, Data); }

void CSymbol::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Kind;
    ar.WriteString(Name);
    Data.Serialize(ar);
    return;
  }
  // The schema is checked before any member is assigned, so a mismatch leaves the symbol
  // unchanged. The reads below must follow the order of the writes above.
  if (ReadInt32(ar) != 1) ThrowBadSchema(ar, "Bad Schema  Kve::Event::CSymbol");
  Kind = ReadInt32(ar);
  Name = ReadText(ar);
  Data.Serialize(ar);
}

}  // namespace Kve::Event
