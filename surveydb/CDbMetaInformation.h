#pragma once
// Facts about the program and the machine that write a survey database,
// copied into the meta data header record (233) of a new database.
//
// The operating-system version record keeps the 156-byte layout the record
// has always carried; on this platform it is filled from uname(2): major,
// minor and build from the kernel release, the text field from the system
// name and release.
#include <cstdint>
#include <mutex>
#include <string>

#include "core/CKVETime.h"

#pragma pack(push, 1)
struct OSVERSIONINFOEX {
  std::uint32_t dwOSVersionInfoSize;
  std::uint32_t dwMajorVersion;
  std::uint32_t dwMinorVersion;
  std::uint32_t dwBuildNumber;
  std::uint32_t dwPlatformId;
  char szCSDVersion[128];
  std::uint16_t wServicePackMajor;
  std::uint16_t wServicePackMinor;
  std::uint16_t wSuiteMask;
  std::uint8_t wProductType;
  std::uint8_t wReserved;
};
#pragma pack(pop)
static_assert(sizeof(OSVERSIONINFOEX) == 156);

class CDbMetaInformation {
 public:
  CDbMetaInformation();

  bool Clear();
  void ClearValuesAndTimes();
  void ClearLaterTimes();
  void ClearNotes();
  void ClearVersionInfo();

  bool ReadOsVersion(bool clear);
  bool GetOsVersion(OSVERSIONINFOEX& out) const;
  bool IsOsVersion(std::uint32_t major, std::uint32_t minor, std::uint16_t servicePackMajor) const;
  bool ReadInstalledVersion(bool clear);
  bool GetInstalledVersionText(std::string& out) const;

  CKVETime GetTime1() const { return time1; }
  std::string GetNote1() const { return note1; }
  std::string GetNote2() const { return note2; }
  std::string GetInstalledVersion() const { return installedVersion; }

  // Copies the facts into a 1280-byte meta data record.
  void FillMetaDataRecord(std::uint8_t* record1280) const;

  bool Lock() {
    m_mutex.lock();
    return true;
  }
  bool Unlock() {
    m_mutex.unlock();
    return true;
  }

  std::int32_t firstValue = 0;
  std::int32_t secondValue = 0;
  CKVETime time1, time2, time3, time4;
  std::string note1;
  std::string note2;
  std::string installedVersion;
  OSVERSIONINFOEX osVersion{};
  bool notAdministrator = true;

 private:
  std::mutex m_mutex;
};
