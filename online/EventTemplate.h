#pragma once
// Event templates of the controller's event settings: identification
// texts, type flags, the properties fired events of the template carry,
// links, draw options and a symbol.
// Archive forms (little-endian; bool one byte; every record starts with
// an int32 version):
//   CType                      1 | int32 flags
//   CEventTemplateId           1 | int32 template id | int32 second | text code | text abbreviation |
//                                  text description
//   CLinks                     1 | int32 count | count x int32
//   CDrawOptions               1 | int32 B | int32 C | int32 D | double scale | int32 E | int32 A | CSymbol
//   TemplateProperty           1 | int32 id | text name | bool flag 1 | bool flag 2 | double value 1 |
//                                  double value 2 | int32 count | count x text
//   TemplatePropertyCollection 1 | int32 count | count x TemplateProperty
//   Template (written)         2 | id | properties | type | links | int32 value 1 | int32 value 2 |
//                                  byte action | symbol | draw options
//   Template (version 1)       1 | id | type | links | int32 value 1 | int32 value 2 | symbol | draw options
//   TemplateCollection         1 | int32 leading value | int32 count | count x Template
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/CSymbol.h"

class CIpcBlockBuffer;

namespace Kve::Event {

class CType : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  bool operator==(const CType& o) const {
    return Flags == o.Flags;
  }
  std::int32_t Flags = 0;
};

class CEventTemplateId : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  bool operator==(const CEventTemplateId& o) const {
    return TemplateId == o.TemplateId && Second == o.Second && Code == o.Code && Abbreviation == o.Abbreviation && Description == o.Description;
  }
  std::int32_t TemplateId = 0;
  std::int32_t Second = 0;
  std::string Code = "undef";
  std::string Abbreviation = "undef";
  std::string Description = "undef";
};

class CLinks : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  bool operator==(const CLinks& o) const {
    return Ids == o.Ids;
  }
  std::vector<std::int32_t> Ids;
};

class CDrawOptions : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  bool operator==(const CDrawOptions& o) const {
    return OptionA == o.OptionA && OptionB == o.OptionB && OptionC == o.OptionC && OptionD == o.OptionD && Scale == o.Scale && OptionE == o.OptionE && Symbol == o.Symbol;
  }
  std::int32_t OptionA = 1;
  std::int32_t OptionB = 1;
  std::int32_t OptionC = 5;
  std::int32_t OptionD = 1;
  double Scale = 5.0;
  std::int32_t OptionE = 1;
  CSymbol Symbol{0};
};

class TemplateProperty : public CObject {
 public:
  TemplateProperty() = default;
  TemplateProperty(std::int32_t id, std::string name) : PropertyId(id), Name(std::move(name)) {}
  void Serialize(CArchive& ar) override;
  bool operator==(const TemplateProperty& o) const {
    return PropertyId == o.PropertyId && Name == o.Name && Flag1 == o.Flag1 && Flag2 == o.Flag2 && Value1 == o.Value1 && Value2 == o.Value2 && Choices == o.Choices;
  }
  std::int32_t PropertyId = 0;
  std::string Name;
  bool Flag1 = true;
  bool Flag2 = false;
  double Value1 = 0;
  double Value2 = 0;
  std::vector<std::string> Choices;
};

class TemplatePropertyCollection : public CObject {
 public:
  // Loading appends to what the collection holds.
  void Serialize(CArchive& ar) override;
  void RemoveAll() { Properties.clear(); }
  bool Contains(std::int32_t id) const;
  bool operator==(const TemplatePropertyCollection& o) const {
    return Properties == o.Properties;
  }
  std::vector<TemplateProperty> Properties;
};

class Template : public CObject {
 public:
  // Reads versions 1 and 2, always writes 2.
  void Serialize(CArchive& ar) override;
  // Adds the standard properties that bits 0, 3, 4, 5, 6 of a version-1
  // template's type flags stood for.
  void AddLegacyProperties(std::int32_t flags);
  bool operator==(const Template& o) const {
    return Id == o.Id && Value1 == o.Value1 && Value2 == o.Value2 && Action == o.Action && Properties == o.Properties && Type == o.Type && Links == o.Links && DrawOptions == o.DrawOptions && Symbol == o.Symbol;
  }

  CEventTemplateId Id;
  std::int32_t Value1 = 0;
  std::int32_t Value2 = 0;
  std::int32_t Action = 0;  // 0 none, 1 start, 2 stop
  TemplatePropertyCollection Properties;
  CType Type;
  CLinks Links;
  CDrawOptions DrawOptions;
  CSymbol Symbol{1};
};

class TemplateCollection : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  const Template* FindTemplate(std::int32_t templateId) const;

  std::int32_t Leading = 0;
  std::vector<Template> Templates;
};

// The event templates archived in block `block` of the controller's event
// settings (the caller holds its lock); false, with `templates` empty, when
// the block is missing or does not read as a template collection.
bool ReadTemplateBlock(CIpcBlockBuffer& eventSettings, int block, TemplateCollection& templates);

// The full path of an event definition file: with `direct`, in the event
// folder (product folder kind 13, created when missing); otherwise the
// last folder of the product's search folders (kind 3) that holds it.
bool FindEventDefinitionFile(const std::string& name, std::string& path, bool direct);

}  // namespace Kve::Event
