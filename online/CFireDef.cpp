/*
 * Archives the fire definitions and their collection in a fixed field order; loading starts each
 * object with a version check against 1.
 */
#include "online/CFireDef.h"

#include "online/EventArchive.h"

namespace Kve::Event {

// Code is left as it was; the other fields get their defaults.
void CFireDef::Reset() {
  Flag = true;
  Value1 = Value2 = Value3 = 0;
  Text.clear();
}

void CFireDef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1};
    WriteBool(ar, Flag);
    ar << Code << Value3 << Value1 << Value2;
    ar.WriteString(Text);
    return;
  }
  if (ReadInt32(ar) != 1) ThrowBadSchema(ar, "File " + ar.GetFileName() + ": (CFireDef class)");
  Flag = ReadBool(ar);
  Code = ReadInt32(ar);
  Value3 = ReadInt32(ar);
  Value1 = ReadInt32(ar);
  Value2 = ReadInt32(ar);
  Text = ReadText(ar);
}

void CFireDefCollection::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Leading << static_cast<std::int32_t>(Definitions.size());
    for (auto& d : Definitions) d.Serialize(ar);
    return;
  }
  Definitions.clear();
  if (ReadInt32(ar) != 1) ThrowBadSchema(ar, "File " + ar.GetFileName() + ": (CFireDefCollection class)");
  Leading = ReadInt32(ar);
  // 22 bytes is the smallest archived definition: 4 version, 1 flag, 4 x 4 numbers and 1 for an
  // empty text's length.
  const std::uint32_t count = ReadCheckedCount(ar, 22);
  for (std::uint32_t i = 0; i < count; ++i) {
    CFireDef d;
    d.Serialize(ar);
    Definitions.push_back(d);
  }
}

}  // namespace Kve::Event
