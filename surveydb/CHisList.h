#pragma once
// History of a survey database: one entry per kind of action (1..19) with
// the times of its last occurrence, the user and a comment.
//
// sHisEntry, 564 bytes:
//   0 int32 nEntryVersion (1 in use, 0 empty)   4 int32 nAction (= slot)
//   8 int32 nReserved (slot 0: occupied-slot count)
//  12 SYSTEMTIME stStart  28 SYSTEMTIME stEnd
//  44 char[260] szUser          304 char[260] szComment
// Block 35 holds the 20 entries in slot order; the old block 8 holds
// 104-byte records: +0 action, +4 time (start and end), +20 reserved word,
// +24 comment (76 characters).
#include <array>
#include <cstdint>
#include <string>

#include "platform/SystemTime.h"

class CKVEFile;

#pragma pack(push, 1)
struct sHisEntry {
  std::int32_t nEntryVersion;
  std::int32_t nAction;
  std::int32_t nReserved;
  SYSTEMTIME stStart;
  SYSTEMTIME stEnd;
  char szUser[260];
  char szComment[260];
};
#pragma pack(pop)
static_assert(sizeof(sHisEntry) == 564);

class CHisList {
 public:
  static constexpr int kSlots = 20;
  static constexpr std::int32_t kBlockId = 35;
  static constexpr std::int32_t kLegacyBlockId = 8;

  CHisList();
  CHisList(const CHisList& other);
  CHisList& operator=(const CHisList& other);

  int CopyFrom(const CHisList& other);
  void Clear();
  void ClearSlot(int action);
  sHisEntry* AddEntry(int action, std::int32_t reserved, const SYSTEMTIME* time,
                      bool endTime);
  void SetUserAndComment(int action, const char* user, const char* comment);
  // Throws std::out_of_range outside 0..19.
  const sHisEntry& GetEntry(int index) const;
  int GetCount() const { return m_entries[0].nReserved; }

  std::int32_t ReadBlock(CKVEFile& file);
  std::int32_t WriteBlock(CKVEFile& file) const;

 private:
  void Place(const sHisEntry& entry);
  static bool IsAction(int action) { return action >= 1 && action < kSlots; }

  std::array<sHisEntry, kSlots> m_entries{};
};

std::string FormatHistoryTime(const SYSTEMTIME& t);
// Text of a fixed-size field, up to its terminator.
template <std::size_t N>
std::string HistoryText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}
