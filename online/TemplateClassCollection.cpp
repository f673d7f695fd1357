/*
 * Stores and loads the collection and its classes, the archive's direction choosing the branch in
 * each Serialize. Loading must take the fields in exactly the order they were stored.
 */
#include "online/TemplateClassCollection.h"

#include "online/EventArchive.h"

namespace Kve::Event {

void Class::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Id << Value;
    ar.WriteString(Name);
    ar.WriteString(Text);
    Symbol.Serialize(ar);
    return;
  }
  if (ReadInt32(ar) != 1) return;
  Id = ReadInt32(ar);
  Value = ReadInt32(ar);
  Name = ReadText(ar);
  Text = ReadText(ar);
  Symbol.Serialize(ar);
}

void TemplateClassCollection::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Id << static_cast<std::int32_t>(Classes.size());
    for (auto& c : Classes) c.Serialize(ar);
    return;
  }
  // Unlike a class, which just returns, the collection throws on another schema, before Id or
  // Classes has changed.
  if (ReadInt32(ar) != 1) ThrowBadSchema(ar, "Bad Schema  Kve::Event::TemplateClassCollection");
  Id = ReadInt32(ar);
  const std::uint32_t count = ReadCheckedCount(ar, 4);
  Classes.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    Class c;
    c.Serialize(ar);
    Classes.push_back(std::move(c));
  }
}

}  // namespace Kve::Event
