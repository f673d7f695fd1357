#pragma once
// Fire definitions of the controller's event settings.
// Archive forms (little-endian; bool is one byte):
//   CFireDef:           int32 version 1 | bool flag | int32 code | int32 value 3 | int32 value 1 |
//                       int32 value 2 | text
//   CFireDefCollection: int32 version 1 | int32 leading value | int32 count | count x CFireDef
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObject.h"

namespace Kve::Event {

class CFireDef : public CObject {
 public:
  virtual void Reset();
  // Raises the bad-schema error "File <archive file>: (CFireDef class)".
  void Serialize(CArchive& ar) override;
  bool operator==(const CFireDef& o) const {
    return Flag == o.Flag && Code == o.Code && Value1 == o.Value1 && Value2 == o.Value2 && Value3 == o.Value3 &&
           Text == o.Text;
  }

  bool Flag = true;
  std::int32_t Code = 1005;
  std::int32_t Value1 = 0;
  std::int32_t Value2 = 0;
  std::int32_t Value3 = 0;
  std::string Text;
};

class CFireDefCollection : public CObject {
 public:
  // Empties the list first; raises "File <archive file>: (CFireDefCollection class)".
  void Serialize(CArchive& ar) override;

  std::int32_t Leading = 0;
  std::vector<CFireDef> Definitions;
};

}  // namespace Kve::Event
