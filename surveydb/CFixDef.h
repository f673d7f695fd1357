#pragma once
// Fix definition: when the survey system generates a fix (manually, by
// time, on a trigger or by distance), with the numbering of fixes and five
// switches. Kept in block 34 of the database, in the settings store under
// "FixDef", and in class-library archives.
//
// Block-34 form: uint8 version 1 | sFixDef (28 bytes).
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObject.h"

class CKVEFile;
namespace Kve {
class CKVERegistry;
}

constexpr std::uint32_t FIX_RESET_ON_RECORD = 1;
constexpr std::uint32_t FIX_RESET_UNIQUE = 2;
constexpr std::uint32_t FIX_GENERATE_ON_RECORD = 4;
constexpr std::uint32_t FIX_GENERATE_UNIQUE = 8;
constexpr std::uint32_t FIX_BEEP_ON_FIX = 16;

#pragma pack(push, 1)
struct sFixDef {
  std::int32_t nMode;
  float fPreloadTime;
  float fInterval;
  float fTriggerTimeout;
  std::int32_t nSolFix;
  std::int32_t nIncrement;
  std::uint8_t byPortNumber;
  std::uint8_t byFlags;
  std::uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(sFixDef) == 28);

class CFixDef : public CObject {
 public:
  CFixDef() { Reset(); }
  CFixDef(const CFixDef&) = default;
  CFixDef& operator=(const CFixDef&) = default;
  ~CFixDef() override = default;

  void Reset();
  int IsDifferent(const CFixDef& other) const;

  void Serialize(CArchive& archive) override;
  bool ReadSection(CKVEFile& file, bool versioned);
  bool WriteSection(CKVEFile& file) const;
  void ToRecord(sFixDef& record) const;

  // The caller's provider names the application and product; the values
  // live in its "FixDef" section.
  bool ReadSettings(Kve::CKVERegistry& provider);
  void WriteSettings(Kve::CKVERegistry& provider) const;

  void GetModeText(std::string& text, int mode = -1) const;
  void GetTriggerText(std::string& text, int mode = -1) const;
  void Dump(std::string& text, const std::string& location) const;

  std::int32_t nVersion;
  std::int32_t nMode;
  std::int32_t nSolFix;
  std::int32_t nIncrement;
  std::int32_t nPortNumber;
  double dInterval;
  double dPreloadTime;
  double dTriggerTimeout;
  std::uint32_t dwFlags;

 private:
  void NormaliseFlags();
};

std::string FixModeName(int mode);
int FillFixModeArrays(std::vector<std::string>& names, std::vector<int>& numbers);
