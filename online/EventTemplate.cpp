/*
 * Reads and writes event templates as archive records, and finds event definition files by name.
 * Each Serialize handles both directions: the storing branch writes and returns, and the code
 * after it reads the same fields in the same order, so both halves have to change together. A
 * collection passes one archive down through its templates to their parts, with no record lengths
 * in between, so one misread field shifts everything after it. ReadTemplateBlock drives this for a
 * block of the event settings and turns a thrown error into false and an empty collection.
 */
#include "online/EventTemplate.h"

#include "core/PathHelpers.h"
#include "core/ProductFolders.h"
#include "online/ControllerItems.h"
#include "online/EventArchive.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <exception>

namespace Kve::Event {

namespace {
// Consumes the leading version number, so it has to run before any field is read. Template does
// not use it because it accepts two versions.
void ExpectVersion(CArchive& ar, const char* text) {
  if (ReadInt32(ar) != 1) ThrowBadSchema(ar, text);
}
}  // namespace

void CType::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Flags;
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::CType");
  Flags = ReadInt32(ar);
}

void CEventTemplateId::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << TemplateId << Second;
    ar.WriteString(Code);
    ar.WriteString(Abbreviation);
    ar.WriteString(Description);
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::CEventTemplateId");
  TemplateId = ReadInt32(ar);
  Second = ReadInt32(ar);
  Code = ReadText(ar);
  Abbreviation = ReadText(ar);
  Description = ReadText(ar);
}

void CLinks::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << static_cast<std::int32_t>(Ids.size());
    for (auto id : Ids) ar << id;
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::CLinks");
  // The 4 is the archive size of one id, the least each counted element can take.
  const std::uint32_t count = ReadCheckedCount(ar, 4);
  // Loading replaces the old ids; TemplatePropertyCollection, by contrast, appends.
  Ids.clear();
  for (std::uint32_t i = 0; i < count; ++i) Ids.push_back(ReadInt32(ar));
}

void CDrawOptions::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The archive order differs from the member order: OptionA comes last, behind Scale and
    // OptionE. The reading half repeats exactly this order.
    ar << std::int32_t{1} << OptionB << OptionC << OptionD << Scale << OptionE << OptionA;
    Symbol.Serialize(ar);
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::CDrawOptions");
  OptionB = ReadInt32(ar);
  OptionC = ReadInt32(ar);
  OptionD = ReadInt32(ar);
  Scale = ReadDouble(ar);
  OptionE = ReadInt32(ar);
  OptionA = ReadInt32(ar);
  Symbol.Serialize(ar);
}

void TemplateProperty::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << PropertyId;
    ar.WriteString(Name);
    WriteBool(ar, Flag1);
    WriteBool(ar, Flag2);
    ar << Value1 << Value2 << static_cast<std::int32_t>(Choices.size());
    for (const auto& c : Choices) ar.WriteString(c);
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::TemplateProperty");
  PropertyId = ReadInt32(ar);
  Name = ReadText(ar);
  Flag1 = ReadBool(ar);
  Flag2 = ReadBool(ar);
  Value1 = ReadDouble(ar);
  Value2 = ReadDouble(ar);
  const std::uint32_t count = ReadCheckedCount(ar, 1);
  Choices.assign(count, std::string());
  for (auto& c : Choices) c = ReadText(ar);
}

bool TemplatePropertyCollection::Contains(std::int32_t id) const {
  for (const auto& p : Properties)
    if (p.PropertyId == id) return true;
  return false;
}

void TemplatePropertyCollection::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << static_cast<std::int32_t>(Properties.size());
    for (auto& p : Properties) p.Serialize(ar);
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::TemplatePropertyCollection");
  // 31 bytes is the smallest property: version 4, id 4, empty name 1, two flags 2, two doubles 16,
  // choice count 4.
  const std::uint32_t count = ReadCheckedCount(ar, 31);
  Properties.reserve(Properties.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The element is created first and filled in place, so a throw while reading leaves a partly
    // read property at the end.
    Properties.emplace_back();
    Properties.back().Serialize(ar);
  }
}

// An id already present is skipped, so a second call with the same flags adds nothing. Flags 0x19
// have bits 0, 3 and 4 set and give Comment (100), Length (101) and Width (102).
void Template::AddLegacyProperties(std::int32_t flags) {
  struct Standard {
    int bit;
    std::int32_t id;
    const char* name;
  };
  static constexpr Standard kStandard[] = {
      {0, 100, "Comment"}, {3, 101, "Length"}, {4, 102, "Width"}, {5, 103, "Height"}, {6, 104, "Location"}};
  for (const auto& s : kStandard)
    if ((flags >> s.bit & 1) && !Properties.Contains(s.id)) Properties.Properties.emplace_back(s.id, s.name);
}

void Template::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{2};
    Id.Serialize(ar);
    Properties.Serialize(ar);
    Type.Serialize(ar);
    Links.Serialize(ar);
    ar << Value1 << Value2 << static_cast<std::uint8_t>(Action);
    Symbol.Serialize(ar);
    DrawOptions.Serialize(ar);
    return;
  }
  const std::int32_t version = ReadInt32(ar);
  if (version == 1) {
    // Version 1 has no action byte, so the action is set here rather than left at an earlier
    // value.
    Action = 0;
    Id.Serialize(ar);
    Type.Serialize(ar);
    Links.Serialize(ar);
    Value1 = ReadInt32(ar);
    Value2 = ReadInt32(ar);
    Symbol.Serialize(ar);
    DrawOptions.Serialize(ar);
    // Version 1 carries no property list. The properties are rebuilt from the type flags, which is
    // why Type must already have been read.
    Properties.RemoveAll();
    AddLegacyProperties(Type.Flags);
    // 0x79 is bits 0, 3, 4, 5 and 6, the ones just turned into properties. Flags 0x1B yield three
    // properties and leave 0x02, so a later save in version 2 does not state them twice.
    Type.Flags &= ~0x79;
    return;
  }
  if (version != 2) ThrowBadSchema(ar, "Bad Schema  Kve::Event::Template ");
  Id.Serialize(ar);
  Properties.Serialize(ar);
  Type.Serialize(ar);
  Links.Serialize(ar);
  Value1 = ReadInt32(ar);
  Value2 = ReadInt32(ar);
  Action = ReadByte(ar);
  Symbol.Serialize(ar);
  DrawOptions.Serialize(ar);
}

void TemplateCollection::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << Leading << static_cast<std::int32_t>(Templates.size());
    for (auto& t : Templates) t.Serialize(ar);
    return;
  }
  ExpectVersion(ar, "Bad Schema  Kve::Event::TemplateCollection");
  Leading = ReadInt32(ar);
  const std::uint32_t count = ReadCheckedCount(ar, 40);
  Templates.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    // A new Template for each record is needed because its property list appends on loading; a
    // reused object would carry over the properties of the one before.
    Template t;
    t.Serialize(ar);
    Templates.push_back(std::move(t));
  }
}

// The first match wins. The pointer refers into Templates and is valid only until that vector
// changes.
const Template* TemplateCollection::FindTemplate(std::int32_t templateId) const {
  for (const auto& t : Templates)
    if (t.Id.TemplateId == templateId) return &t;
  return nullptr;
}

bool FindEventDefinitionFile(const std::string& name, std::string& path, bool direct) {
  // The name comes from the controller's data: a plain file name only.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return false;
  // The direct path is returned without checking that the file exists; the search below returns
  // only files it found. Both join folder and name without adding a separator.
  if (direct) {
    std::string folder;
    if (!Kve::GetProductFolder(13, folder, true, true)) return false;
    path = folder + name;
    return true;
  }
  std::vector<std::string> folders;
  Kve::GetSearchFolders(3, folders);
  // Runs backwards so that a later folder overrides an earlier one. If none holds the file, path
  // keeps its old value.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (Kve::path_exists(*it + name)) {
      path = *it + name;
      return true;
    }
  }
  return false;
}

bool ReadTemplateBlock(CIpcBlockBuffer& eventSettings, int block, TemplateCollection& templates) {
  templates = TemplateCollection();
  // Blocks count from 1, so the block count itself is still a valid number.
  if (block < 1 || block > ControllerBlockCount(eventSettings)) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(eventSettings.GetBlockDataSize(block)));
  if (!bytes.empty()) eventSettings.ReadBlock(block, bytes.data());
  try {
    CArchive archive(std::move(bytes), "QEvtSettings");
    templates.Serialize(archive);
  } catch (const std::exception&) {
    // The error may come after some templates were already added; resetting keeps the result all
    // or nothing.
    templates = TemplateCollection();
    return false;
  }
  return true;
}

}  // namespace Kve::Event
