/*
 * Gathers the kernel version from uname and the program's version text into members, and lays them
 * out with the times and notes at fixed offsets of a meta data record. A major version of 0 in
 * osVersion means that nothing has been read yet; GetOsVersion then asks the system itself. None
 * of the methods here takes the mutex, so callers that share an object bracket their calls with
 * Lock and Unlock.
 */
#include "surveydb/CDbMetaInformation.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/CFileVersion.h"
#include "core/CKVERegistry.h"
#include "core/ProcessUtilities.h"
#include "core/ProductKeys.h"

namespace {

constexpr std::uint32_t kVersionRecordSize = 156;

// The kernel's version in the operating-system version record.
bool SystemVersion(OSVERSIONINFOEX& v) {
  struct utsname name {};
  if (::uname(&name) != 0) return false;
  // Parts that the release text doesn't supply stay 0: "6.8.0-45-generic" gives 6, 8 and 0. The
  // callers treat major 0 as unknown.
  unsigned major = 0, minor = 0, build = 0;
  std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.dwBuildNumber = build;
  const std::string text = std::string(name.sysname) + " " + name.release;
  std::memset(v.szCSDVersion, 0, sizeof v.szCSDVersion);
  std::memcpy(v.szCSDVersion, text.data(), std::min(text.size(), sizeof v.szCSDVersion - 1));
  return true;
}

// Fills 16 bytes: the day at 0, a zero word at 4 and the seconds as a double at 8.
void PutTime(std::uint8_t* record, std::size_t at, const CKVETime& t) {
  const std::int32_t day = t.Day();
  const std::int32_t reserved = 0;
  const double seconds = t.Seconds();
  std::memcpy(record + at, &day, 4);
  std::memcpy(record + at + 4, &reserved, 4);
  std::memcpy(record + at + 8, &seconds, 8);
}

// Fills a 260-byte field. Longer text is cut to 259 bytes, so the last byte stays 0 as terminator.
void PutText(std::uint8_t* record, std::size_t at, const std::string& text) {
  std::memset(record + at, 0, 260);
  std::memcpy(record + at, text.data(), std::min<std::size_t>(text.size(), 259));
}

}  // namespace

CDbMetaInformation::CDbMetaInformation() { notAdministrator = !Kve::IsUserAdministrator(); }

// The result is the administrator state just queried, not a success flag: true means that the user
// is no administrator.
bool CDbMetaInformation::Clear() {
  ClearLaterTimes();
  ClearValuesAndTimes();
  ClearNotes();
  ClearVersionInfo();
  notAdministrator = !Kve::IsUserAdministrator();
  return notAdministrator;
}

void CDbMetaInformation::ClearValuesAndTimes() {
  firstValue = secondValue = 0;
  time1 = CKVETime();
  time2 = CKVETime();
}

void CDbMetaInformation::ClearLaterTimes() {
  time3 = CKVETime();
  time4 = CKVETime();
}

void CDbMetaInformation::ClearNotes() {
  note1.clear();
  note2.clear();
}

void CDbMetaInformation::ClearVersionInfo() {
  osVersion = OSVERSIONINFOEX{};
  installedVersion.clear();
}

// Success is judged by the major version alone, so without clear an earlier reading still counts
// when uname fails.
bool CDbMetaInformation::ReadOsVersion(bool clear) {
  if (clear) osVersion = OSVERSIONINFOEX{};
  osVersion.dwOSVersionInfoSize = kVersionRecordSize;
  SystemVersion(osVersion);
  return osVersion.dwMajorVersion != 0;
}

bool CDbMetaInformation::GetOsVersion(OSVERSIONINFOEX& out) const {
  if (osVersion.dwMajorVersion != 0) {
    out = osVersion;
    return true;
  }
  // The fallback fills in just size, major and minor; build number and text stay zero, unlike a
  // copy of osVersion.
  out = OSVERSIONINFOEX{};
  out.dwOSVersionInfoSize = kVersionRecordSize;
  OSVERSIONINFOEX system{};
  if (!SystemVersion(system) || system.dwMajorVersion == 0) return false;
  out.dwMajorVersion = system.dwMajorVersion;
  out.dwMinorVersion = system.dwMinorVersion;
  return true;
}

// Asks the system afresh and ignores osVersion. A servicePackMajor of 0 matches whatever the
// system has.
bool CDbMetaInformation::IsOsVersion(std::uint32_t major, std::uint32_t minor,
                                     std::uint16_t servicePackMajor) const {
  OSVERSIONINFOEX system{};
  if (!SystemVersion(system)) return false;
  return system.dwMajorVersion == major && system.dwMinorVersion == minor &&
         (servicePackMajor == 0 || system.wServicePackMajor == servicePackMajor);
}

bool CDbMetaInformation::ReadInstalledVersion(bool clear) {
  if (clear) installedVersion.clear();
  Kve::CFileVersion program;
  Kve::CKVERegistry registry(0, 0);
  return Kve::GetProductReleaseVersion(registry, "Tovra", program.GetProductVersion(), &installedVersion,
                                       false);
}

bool CDbMetaInformation::GetInstalledVersionText(std::string& out) const {
  if (!installedVersion.empty()) {
    out = installedVersion;
  } else {
    // The substitute text is built for the caller and not stored, so installedVersion stays empty.
    Kve::CFileVersion program;
    out = program.GetProductVersion() + " (" + program.GetFileVersion() + ")";
  }
  return !out.empty();
}

// The fields from 88 on adjoin: 88 + 260 = 348, then 608, 868, and 868 + 156 = 1024. Bytes 0 to 3,
// the gaps at 12 and 48 and everything from 1024 on are left alone, so the caller must have
// prepared them.
void CDbMetaInformation::FillMetaDataRecord(std::uint8_t* r) const {
  std::memcpy(r + 4, &firstValue, 4);
  std::memcpy(r + 8, &secondValue, 4);
  for (std::size_t at : {16u, 32u, 56u, 72u}) PutTime(r, at, time1);
  PutText(r, 88, note1);
  PutText(r, 348, note2);
  PutText(r, 608, installedVersion);
  std::memcpy(r + 868, &osVersion, sizeof osVersion);
}
