#pragma once
// The classes of one event template, each with its symbol.
// Archive forms (little-endian):
//   Class:                   int32 schema 1 | int32 id | int32 value | text name | text text | CSymbol
//   TemplateClassCollection: int32 schema 1 | int32 id | int32 count | count x Class
// A class of another schema reads nothing more and keeps its defaults.
#include <cstdint>
#include <string>
#include <vector>

#include "online/CSymbol.h"

namespace Kve::Event {

class Class : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  bool operator==(const Class& o) const {
    return Id == o.Id && Value == o.Value && Name == o.Name && Text == o.Text && Symbol == o.Symbol;
  }

  std::int32_t Id = -1;
  std::int32_t Value = 0;
  std::string Name;
  std::string Text;
  CSymbol Symbol;
};

class TemplateClassCollection : public CObject {
 public:
  // Raises "Bad Schema  Kve::Event::TemplateClassCollection".
  void Serialize(CArchive& ar) override;

  std::int32_t Id = 0;
  std::vector<Class> Classes;
};

}  // namespace Kve::Event
