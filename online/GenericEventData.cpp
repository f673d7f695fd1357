/*
 * Stores fired-event records in the byte archive, and sets, finds and formats their properties.
 * The serialize pairs must keep the same field order, and an event passes its archive on to its
 * time and then to each property. Property values are held as text whatever their type; the type
 * only decides how GetValueText shows them.
 */
#include "online/GenericEventData.h"

#include <cstdio>
#include <cstdlib>

#include "core/IArchive.h"
#include "core/StringUtilities.h"

namespace Kve::Tovra::Data {

void GenericEventDataProperty::serialize_to(Kve::IArchive& ar, unsigned) const {
  ar.WriteUInt8(1).WriteBool(Flag).WriteUInt8(static_cast<std::uint8_t>(Type)).WriteInt32(PropertyId).WriteString(
      Value);
}

void GenericEventDataProperty::serialize_from(Kve::IArchive& ar) {
  std::uint8_t version = 0;
  ar.ReadUInt8(version);
  if (version != 1) ar.ReportError(Kve::ArchiveErrorUnreadable, "GenericEventDataProperty");
  // The type is one byte in the archive but an int32 in memory, so it is read through a local.
  std::uint8_t type = 0;
  ar.ReadBool(Flag);
  ar.ReadUInt8(type);
  Type = type;
  ar.ReadInt32(PropertyId);
  ar.ReadString(Value);
}

std::string GenericEventDataProperty::GetValueText(int decimals) const {
  char text[512];
  switch (Type) {
    case TypeText:
      return Value;
    case TypeInteger:
      // Parsing stops at the first character that does not fit: "12.7" gives "12", and text
      // without a leading number gives "0".
      std::snprintf(text, sizeof text, "%d", static_cast<int>(std::strtol(Value.c_str(), nullptr, 10)));
      return text;
    case TypeNumber:
      // Decimals are held to 0 to 30. The largest double has 309 digits before the point, so with
      // sign, point and 30 decimals the text still fits the 512 bytes.
      std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : (decimals > 30 ? 30 : decimals),
                    std::strtod(Value.c_str(), nullptr));
      return text;
    default:
      return {};
  }
}

void GenericEventData::serialize_to(Kve::IArchive& ar, unsigned) const {
  ar.WriteUInt8(1).WriteInt32(DataId).WriteInt32(EventId).WriteInt32(EventNumber);
  Time.serialize_to(ar, 0);
  ar.WriteUInt8(static_cast<std::uint8_t>(PositionKind))
      .WriteDouble(Position1)
      .WriteDouble(Position2)
      .WriteDouble(Position3)
      .WriteDouble(Value)
      .WriteUInt8(static_cast<std::uint8_t>(ByteValue))
      .WriteInt32(IntValue)
      .WriteUInt32(static_cast<std::uint32_t>(Properties.size()));
  for (const auto& p : Properties) p.serialize_to(ar, 0);
}

void GenericEventData::serialize_from(Kve::IArchive& ar) {
  std::uint8_t version = 0;
  ar.ReadUInt8(version);
  if (version != 1) ar.ReportError(Kve::ArchiveErrorUnreadable, "GenericEventData");
  ar.ReadInt32(DataId);
  ar.ReadInt32(EventId);
  ar.ReadInt32(EventNumber);
  Time.serialize_from(ar);
  std::uint8_t kind = 0, byteValue = 0;
  ar.ReadUInt8(kind);
  PositionKind = kind;
  ar.ReadDouble(Position1);
  ar.ReadDouble(Position2);
  ar.ReadDouble(Position3);
  ar.ReadDouble(Value);
  ar.ReadUInt8(byteValue);
  ByteValue = byteValue;
  ar.ReadInt32(IntValue);
  std::uint32_t count = 0;
  ar.ReadUInt32(count);
  // Grown per property read, so a damaged count ends at the data's end
  // instead of sizing the list.
  Properties.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    GenericEventDataProperty p;
    p.serialize_from(ar);
    Properties.push_back(std::move(p));
  }
}

// Overwrites the first property with this id or appends a new one. Appending can move the vector's
// storage, so pointers from an earlier FindProperty may no longer hold.
void GenericEventData::SetTextProperty(std::int32_t id, const std::string& text, bool flag) {
  auto* p = const_cast<GenericEventDataProperty*>(FindProperty(id));
  if (!p) p = &Properties.emplace_back();
  p->Value = text;
  p->Type = GenericEventDataProperty::TypeText;
  p->PropertyId = id;
  p->Flag = flag;
}

void GenericEventData::SetNumberProperty(std::int32_t id, double number, bool flag) {
  // Stores the number as text first, which also guarantees that the lookup on the next line finds
  // a property; only then is the type changed from text to number.
  SetTextProperty(id, Kve::double_to_string(number, 15), flag);
  const_cast<GenericEventDataProperty*>(FindProperty(id))->Type = GenericEventDataProperty::TypeNumber;
}

const GenericEventDataProperty* GenericEventData::FindProperty(std::int32_t id) const {
  for (const auto& p : Properties)
    if (p.PropertyId == id) return &p;
  return nullptr;
}

std::string GenericEventData::GetPropertyText(int n, int decimals) const {
  // n counts down only on flagged properties, because the && skips the decrement for the others.
  // With flags true, false, true and n = 1, the third property is returned. A negative n matches
  // none.
  for (const auto& p : Properties)
    if (p.Flag && n-- == 0) return p.GetValueText(decimals);
  return {};
}

// Doubles are compared exactly, and the properties must match in order as well as in content.
bool GenericEventData::operator==(const GenericEventData& o) const {
  return DataId == o.DataId && EventId == o.EventId && EventNumber == o.EventNumber &&
         Time.Day() == o.Time.Day() && Time.Seconds() == o.Time.Seconds() && Value == o.Value &&
         PositionKind == o.PositionKind && Position1 == o.Position1 && Position2 == o.Position2 &&
         Position3 == o.Position3 && ByteValue == o.ByteValue && IntValue == o.IntValue &&
         Properties == o.Properties;
}

}  // namespace Kve::Tovra::Data
