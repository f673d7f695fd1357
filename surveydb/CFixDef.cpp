/*
 * Keeps one fix definition and carries it between an archive, the packed 28-byte database record
 * and the settings store, and words it for display. The public members are the state that these
 * paths share. Loading from an archive or from settings first goes back to the defaults, while a
 * database read overwrites the members in place. Database and settings reads both end in
 * NormaliseFlags, so flag combinations that are no longer used do not survive them. The text
 * methods and FillFixModeArrays take their mode names from FixModeName, which knows modes 0 to 6.
 */
#include "surveydb/CFixDef.h"

#include <cstdio>
#include <cstring>

#include "core/CArchive.h"
#include "core/CKVERegistry.h"
#include "core/ProductKeys.h"
#include "core/StringUtilities.h"
#include "core/ValueTexts.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CKVEFile.h"

namespace {

constexpr const char* kSection = "FixDef";

std::string Format(const char* format, auto... values) {
  return Kve::format_string(format, values...);
}

}  // namespace

// The constructor relies on this to give the members their first values, as they have no
// initialisers of their own. A new member has to be set here too.
void CFixDef::Reset() {
  nVersion = 1;
  nMode = 1;
  nSolFix = 100;
  nIncrement = 1;
  nPortNumber = 0;
  dInterval = 10.0;
  dPreloadTime = 0.0;
  dTriggerTimeout = 5.0;
  dwFlags = 0;
}

// A generated unique fix makes a reset on record pointless, and the unique
// reset is no longer offered.
void CFixDef::NormaliseFlags() {
  // With flags 11 (1 + 2 + 8) the first line drops 1 and the second drops 2, which leaves 8.
  if ((dwFlags & FIX_RESET_ON_RECORD) && (dwFlags & FIX_GENERATE_UNIQUE)) dwFlags &= ~FIX_RESET_ON_RECORD;
  dwFlags &= ~FIX_RESET_UNIQUE;
}

// Doubles are compared exactly. An interval of 0.1 that went through the float in sFixDef comes
// back slightly changed and counts as different.
int CFixDef::IsDifferent(const CFixDef& o) const {
  if (&o == this) return 0;
  const bool same = nVersion == o.nVersion && nMode == o.nMode && nSolFix == o.nSolFix &&
                    nIncrement == o.nIncrement && nPortNumber == o.nPortNumber &&
                    dInterval == o.dInterval && dPreloadTime == o.dPreloadTime &&
                    dTriggerTimeout == o.dTriggerTimeout && dwFlags == o.dwFlags;
  return same ? 0 : 1;
}

// The stream holds no field names, so the order of the fields is the format: the storing and
// loading branches must list them alike.
void CFixDef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    nVersion = 1;
    ar << std::int32_t{1} << nMode << nSolFix << nIncrement << nPortNumber << dInterval
       << dPreloadTime << dTriggerTimeout << dwFlags;
    return;
  }
  Reset();
  ar >> nVersion;
  if (nVersion != 1) {
    // The version just read is already in nVersion, so a second reset puts the defaults back
    // before the exception leaves.
    Reset();
    throw CArchiveException(CArchiveException::badSchema,
                            "File " + ar.GetFileName() + ": (CFixDef class)");
  }
  ar >> nMode >> nSolFix >> nIncrement >> nPortNumber >> dInterval >> dPreloadTime >>
      dTriggerTimeout >> dwFlags;
}

void CFixDef::ToRecord(sFixDef& r) const {
  // Clears the reserved bytes as well, so that equal definitions give equal record bytes.
  std::memset(&r, 0, sizeof r);
  r.nMode = nMode;
  r.fPreloadTime = static_cast<float>(dPreloadTime);
  r.fInterval = static_cast<float>(dInterval);
  r.fTriggerTimeout = static_cast<float>(dTriggerTimeout);
  r.nSolFix = nSolFix;
  r.nIncrement = nIncrement;
  // One byte is kept for the port: 300 is stored as 44.
  r.byPortNumber = static_cast<std::uint8_t>(nPortNumber & 0xFF);
  r.byFlags = static_cast<std::uint8_t>(dwFlags & 0x1F);
}

bool CFixDef::WriteSection(CKVEFile& file) const {
  sFixDef r;
  ToRecord(r);
  // The version byte stands in front of the record; ReadSection consumes it only when called with
  // versioned set.
  file.WriteValue(std::uint8_t{1});
  file.Write(&r, sizeof r);
  return true;
}

bool CFixDef::ReadSection(CKVEFile& file, bool versioned) {
  std::uint8_t version = 0;
  sFixDef r;
  // Everything is read into locals first, so a short read throws before any member has changed.
  if ((versioned && !file.ReadValue(version)) || file.Read(&r, sizeof r) != sizeof r)
    throw CKVEFileException("fix definition cut short in " + file.GetFilePath().string());
  nMode = r.nMode;
  nSolFix = r.nSolFix;
  nIncrement = r.nIncrement;
  nPortNumber = r.byPortNumber;
  dInterval = r.fInterval;
  dPreloadTime = r.fPreloadTime;
  dTriggerTimeout = r.fTriggerTimeout;
  // Only the low five bits come from the record; higher bits keep their value in memory. Flags
  // 0x25 with a stored 0x08 become 0x28.
  dwFlags = (dwFlags & ~0x1Fu) | (r.byFlags & 0x1Fu);
  NormaliseFlags();
  return true;
}

bool CFixDef::ReadSettings(Kve::CKVERegistry& caller) {
  Reset();
  Kve::CKVERegistry reg(caller.GetSectionPath(), kSection, caller.GetProduct(), caller.GetModule());
  std::uint32_t value = 0;
  // A value is taken over only if its read reports success, so a missing one keeps the default
  // from Reset.
  if (reg.ReadUInt("Mode", value) != 0) nMode = static_cast<std::int32_t>(value);
  if (reg.ReadUInt("SOLFix", value) != 0) nSolFix = static_cast<std::int32_t>(value);
  if (reg.ReadUInt("Increment", value) != 0) nIncrement = static_cast<std::int32_t>(value);
  if (reg.ReadUInt("PortNumber", value) != 0) nPortNumber = static_cast<std::int32_t>(value);
  double d = 0.0;
  if (reg.ReadBinary("Interval", &d, sizeof d) != 0) dInterval = d;
  if (reg.ReadBinary("PreloadTime", &d, sizeof d) != 0) dPreloadTime = d;
  if (reg.ReadBinary("TriggerTimeout", &d, sizeof d) != 0) dTriggerTimeout = d;
  if (reg.ReadUInt("Flags", value) != 0) dwFlags = value;
  NormaliseFlags();
  return true;
}

void CFixDef::WriteSettings(Kve::CKVERegistry& caller) const {
  const std::string application = caller.GetSectionPath();
  // The old section is deleted first, so no value from an earlier write stays beside the new ones.
  Kve::DeleteProductSettings(application.c_str(), kSection, caller.GetProduct(), caller.GetModule());
  Kve::CKVERegistry reg(application, kSection, caller.GetProduct(), caller.GetModule());
  reg.WriteUInt("Mode", static_cast<std::uint32_t>(nMode));
  reg.WriteUInt("SOLFix", static_cast<std::uint32_t>(nSolFix));
  reg.WriteUInt("Increment", static_cast<std::uint32_t>(nIncrement));
  reg.WriteUInt("PortNumber", static_cast<std::uint32_t>(nPortNumber));
  reg.WriteBinary("Interval", &dInterval, sizeof dInterval);
  reg.WriteBinary("PreloadTime", &dPreloadTime, sizeof dPreloadTime);
  reg.WriteBinary("TriggerTimeout", &dTriggerTimeout, sizeof dTriggerTimeout);
  reg.WriteUInt("Flags", dwFlags);
}

void CFixDef::GetModeText(std::string& text, int mode) const {
  // -1 selects the definition's own mode; any other number is named as given.
  text = FixModeName(mode == -1 ? nMode : mode);
}

void CFixDef::GetTriggerText(std::string& text, int mode) const {
  if (mode == -1) mode = nMode;
  std::string interval = Format("%.10lf", dInterval);
  TrimTrailingZeros(interval, 3);
  if (mode == 0)
    text = "Manual";
  else if (mode == 1)
    text = "Every " + interval + " seconds";
  else if (mode == 2)
    text = "Every incoming trigger";
  else if (mode >= 3 && mode <= 6)
    text = "Every " + interval + " " + UnitLib::GetUnitAbbr();
  else
    text.clear();
  // The suffix follows this definition's own flags, even when the caller passed another mode.
  if (dwFlags & FIX_GENERATE_ON_RECORD) text += " (When recording)";
}

void CFixDef::Dump(std::string& text, const std::string& location) const {
  auto yes = [&](std::uint32_t bit) { return (dwFlags & bit) ? "Yes" : "No"; };
  text = Format("Location  :         %s\n", location.c_str());
  text += Format("Fix mode  :         %s\n", FixModeName(nMode).c_str());
  // The number is listed beside the name because each mode outside 0 to 6 has the same name,
  // "Unknown".
  text += Format("Fix mode  :         %d\n", nMode);
  text += Format("SOL fix   :         %d\n", nSolFix);
  text += Format("Increment :         %d\n", nIncrement);
  text += Format("COM Port  :         %d\n", nPortNumber);
  text += Format("Interval  :         %.2lf\n", dInterval);
  text += Format("Preload ms:         %.3lf\n", dPreloadTime);
  text += Format("Timeout ms:         %.3lf\n", dTriggerTimeout);
  text += Format("Reset on record:    %s\n", yes(FIX_RESET_ON_RECORD));
  text += Format("Reset unique:       %s\n", yes(FIX_RESET_UNIQUE));
  text += Format("Generate on record: %s\n", yes(FIX_GENERATE_ON_RECORD));
  text += Format("Generate unique:    %s\n", yes(FIX_GENERATE_UNIQUE));
  text += Format("Beep on fix:        %s\n", yes(FIX_BEEP_ON_FIX));
}

std::string FixModeName(int mode) {
  // The position in the table is the mode number, so the order must not change.
  static const char* const kNames[] = {"Manual (F9)",     "Time",           "Trigger",
                                       "Distance Sailed", "Distance Along", "Distance Seismic",
                                       "Distance Preload"};
  return mode >= 0 && mode <= 6 ? kNames[mode] : "Unknown";
}

// Both lists are filled in step: names[i] belongs to numbers[i]. The loop limit and the returned 7
// must change together with the table in FixModeName.
int FillFixModeArrays(std::vector<std::string>& names, std::vector<int>& numbers) {
  names.clear();
  numbers.clear();
  for (int mode = 0; mode <= 6; ++mode) {
    names.push_back(FixModeName(mode));
    numbers.push_back(mode);
  }
  return 7;
}
