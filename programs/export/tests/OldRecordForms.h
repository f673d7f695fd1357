#pragma once
// A survey written by an older version, made from a current one: each old
// record form that the header upgrade converts, written as the inverse of
// the upgrade's step (the field mapping read backwards), so that reading
// the old form through the upgrade gives the current records again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/RawRecordConverters.h"

namespace export_test {

using Payload = std::vector<std::uint8_t>;

// `n` bytes of `from` at `at` into `to` at `to_at`.
inline void CopyField(Payload& to, std::size_t toAt, const Payload& from, std::size_t at, std::size_t n) {
  std::memcpy(to.data() + toAt, from.data() + at, n);
}

inline std::int32_t WordOf(const Payload& p, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, p.data() + at, 4);
  return v;
}

// Every record `current` replaced by a record `old` that `make` fills from
// it (links kept), appended as an older writer would have left them.
inline void ToOldRecords(CHdrList& header, std::int32_t current, std::int32_t old,
                         const std::function<void(Payload& old, const Payload& current)>& make) {
  std::vector<std::pair<Payload, std::int32_t>> made;
  for (const auto& e : header.Entries()) {
    if (e->nRecId != current) continue;
    Payload o(static_cast<std::size_t>(HeaderRecordSize(old)), 0);
    make(o, e->data);
    made.emplace_back(std::move(o), e->nLink);
  }
  header.RemoveRecordsByKey(current, 0);
  for (const auto& [o, link] : made) header.AddRecord(old, static_cast<std::int32_t>(o.size()), o.data(), link);
}

// The chart datum as record 203 (the inverse of the upgrade's step 8).
inline void ChartDatumAs203(CHdrList& h) {
  ToOldRecords(h, 228, 203, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 4, 4);
    CopyField(o, 4, n, 8, 4);
    CopyField(o, 8, n, 16, 576);
    CopyField(o, 584, n, 592, 576);
    CopyField(o, 1160, n, 1168, o.size() - 1160);
  });
}

// The sound-velocity profile as records 35 and 36 (step 12).
inline void VelocityProfileAs35And36(CHdrList& h) {
  ToOldRecords(h, 193, 35, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 0, 76);
    const std::int32_t linked = WordOf(n, 80);
    CopyField(o, 76, n, linked >= 1 ? 80 : 76, 4);
    CopyField(o, 80, n, 100, 28);
  });
  ToOldRecords(h, 194, 36, [](Payload& o, const Payload& n) { CopyField(o, 0, n, 0, 20); });
}

// The attitude sensor as record 218 (step 22).
inline void AttitudeSensorAs218(CHdrList& h) {
  ToOldRecords(h, 226, 218, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 4, 20);
    CopyField(o, 24, n, 32, 8);
    CopyField(o, 32, n, 40, 16);
    CopyField(o, 56, n, 64, 8);
    CopyField(o, 64, n, 180, 40);
    CopyField(o, 152, n, 72, 21);
    CopyField(o, 174, n, 105, 72);
  });
}

// The variable nodes as records 64 (step 14).
inline void VariableNodesAs64(CHdrList& h) {
  ToOldRecords(h, 201, 64, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 0, 8);
    CopyField(o, 8, n, 8, 16);
    CopyField(o, 28, n, 28, 16);
  });
}

// The objects as records 25 (step 2).
inline void ObjectsAs25(CHdrList& h) {
  ToOldRecords(h, 166, 25, [](Payload& o, const Payload& n) {
    const std::size_t points = static_cast<std::size_t>(std::clamp(WordOf(n, 76), 0, 100));
    CopyField(o, 0, n, 0, 80 + 28 * points);
  });
}

// The reference points as records 182 (step 10).
inline void ReferencePointsAs182(CHdrList& h) {
  ToOldRecords(h, 197, 182, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 0, 8);
    CopyField(o, 12, n, 12, 4);
    CopyField(o, 16, n, 32, 69);
  });
}

// The singlebeam as record 190 (step 21): its raw-format word at +0 has no
// place there, so it records in the old raw format.
inline void SinglebeamAs190(CHdrList& h) {
  ToOldRecords(h, 219, 190, [](Payload& o, const Payload& n) {
    CopyField(o, 0, n, 4, 28);
    CopyField(o, 28, n, 32, 31);
    CopyField(o, 60, n, 64, 10);
    CopyField(o, 72, n, 76, 32);
    CopyField(o, 104, n, 108, 80);
  });
}

// The singlebeam's recorded depths (raw records 222, the chain from
// `first` in block 7) written in place as the old raw records 85, each
// keeping its link; false when the chain cannot be walked.
inline bool SinglebeamRecordsAs85(const std::filesystem::path& database, std::int32_t first) {
  CKVEFile f;
  if (!f.Open(database, CKVEFile::modeReadWrite) || !f.SeekBlock(7)) return false;
  KveBlockHeader block;
  if (!f.ReadBlockHeader(block)) return false;
  const std::uint64_t base = f.GetPosition();
  for (std::int32_t at = first, walked = 0; at != -1; ++walked) {
    if (at < 0 || static_cast<std::uint64_t>(at) + 112 > block.size || walked > 1000000) return false;
    std::uint8_t raw222[112] = {}, raw85[24] = {};
    f.Seek(base + static_cast<std::uint64_t>(at));
    if (f.Read(raw222, sizeof raw222) != sizeof raw222) return false;
    EchosounderValueToRaw85(raw222 + 32, raw85);
    std::memcpy(raw85, raw222, 4);
    f.Seek(base + static_cast<std::uint64_t>(at));
    f.Write(raw85, sizeof raw85);
    std::memcpy(&at, raw222, 4);
  }
  f.Close();
  return true;
}

}  // namespace export_test
