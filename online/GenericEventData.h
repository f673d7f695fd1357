#pragma once
// The data of a fired event: ids, time, position and property values, in
// the byte-archive form that travels in the controller's ring buffers.
//   GenericEventDataProperty v1: byte 1 | bool flag | byte type | int32 id | counted text value
//   GenericEventData v1: byte 1 | int32 data id | int32 event id | int32 event number |
//     CKVETime (int32 1, int32 day, double seconds) | byte position kind | double position 1..3 |
//     double value | byte byte value | int32 int value | uint32 count | count x property
#include <cstdint>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "core/ISerializable.h"

namespace Kve::Tovra::Data {

// The interface of records that travel in the controller's ring buffers.
class TovraData : public Kve::ISerializable {
 public:
  virtual void Clear() = 0;
  virtual CKVETime GetTime() const = 0;
  virtual std::int32_t GetTypeCode() const = 0;
  virtual std::int32_t GetVersion() const = 0;
  virtual std::int32_t GetDataId() const = 0;
};

class GenericEventDataProperty : public Kve::ISerializable {
 public:
  enum Type : std::int32_t { TypeText = 1, TypeInteger = 2, TypeNumber = 3 };
  void serialize_to(Kve::IArchive& archive, unsigned version = 0) const override;
  void serialize_from(Kve::IArchive& archive) override;
  // Type 1 the text, 2 "%d" of its leading integer, 3 its leading number
  // with `decimals` decimals, any other type empty.
  std::string GetValueText(int decimals) const;
  bool operator==(const GenericEventDataProperty& o) const {
    return Flag == o.Flag && Type == o.Type && PropertyId == o.PropertyId && Value == o.Value;
  }

  bool Flag = true;
  std::int32_t Type = 0;
  std::int32_t PropertyId = 0;
  std::string Value;
};

class GenericEventData : public TovraData {
 public:
  void serialize_to(Kve::IArchive& archive, unsigned version = 0) const override;
  void serialize_from(Kve::IArchive& archive) override;
  void Clear() override { *this = GenericEventData(); }
  CKVETime GetTime() const override { return Time; }
  std::int32_t GetTypeCode() const override { return 0; }
  std::int32_t GetVersion() const override { return 1; }
  std::int32_t GetDataId() const override { return DataId; }
  std::int32_t GetEventId() const { return EventId; }
  std::int32_t GetEventNumber() const { return EventNumber; }

  void SetTextProperty(std::int32_t id, const std::string& text, bool flag);
  void SetNumberProperty(std::int32_t id, double number, bool flag);
  const GenericEventDataProperty* FindProperty(std::int32_t id) const;
  // The n-th property (from 0) whose flag is set, as GetValueText; empty when fewer.
  std::string GetPropertyText(int n, int decimals) const;
  bool operator==(const GenericEventData& o) const;

  std::int32_t DataId = 0;
  std::int32_t EventId = 0;
  std::int32_t EventNumber = 0;
  CKVETime Time;
  double Value = 0;
  std::int32_t PositionKind = 0;
  double Position1 = 0;
  double Position2 = 0;
  double Position3 = 0;
  std::int32_t ByteValue = 0;
  std::int32_t IntValue = 0;
  std::vector<GenericEventDataProperty> Properties;
};

}  // namespace Kve::Tovra::Data
