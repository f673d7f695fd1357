#pragma once
// A symbol file of the event model held as bytes, with its kind (1 "ICO",
// 2 "PRO", else 0) and its file name.
// Archive form: int32 schema 1 | int32 kind | text name | byte array data.
#include <cstdint>
#include <string>

#include "core/CObject.h"
#include "online/CByteArrayEx.h"

namespace Kve::Event {

class CSymbol : public CObject {
 public:
  CSymbol() = default;
  explicit CSymbol(std::int32_t kind) : Kind(kind) {}

  CByteArrayEx GetData() const { return Data; }
  bool SetData(const void* buffer, std::size_t length);
  bool SetData(const std::vector<std::uint8_t>& bytes);
  bool LoadFromFile(const std::string& path, const std::string& requiredExtension);
  bool SaveToFile(const std::string& path) const;

  // Raises the bad-schema error "Bad Schema  Kve::Event::CSymbol".
  void Serialize(CArchive& ar) override;
  bool operator==(const CSymbol& o) const { return Kind == o.Kind && Name == o.Name && Data == o.Data; }

  std::int32_t Kind = 0;
  std::string Name;
  CByteArrayEx Data;
};

}  // namespace Kve::Event
