#pragma once
// The benchmarks' survey database: block 7 of a given size holding two
// interleaved chains, heartbeats (24 bytes, header record 149) and GNSS
// positions (160 bytes, header record 205), as a recorder writes them. The
// file is written once and kept for later runs.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/RawRecordCodes.h"

namespace KveBench {

// Returns the number of heartbeats.
inline std::int64_t MakeTwoChainDatabase(const std::filesystem::path& path, std::int64_t megabytes) {
  if (std::filesystem::exists(path)) {
    CKVEFile f;
    f.Open(path, CKVEFile::modeRead);
    CHdrList h;
    h.ReadBlock(f, 0, 0);
    CDbIterator it(f, h, 149, 1);
    std::int64_t n = 0;
    while (it.Next(false)) ++n;
    return n;
  }
  CHdrList header;
  header.SetVersion(700, 18);
  header.AddRecord(149, 4, nullptr, -1);
  std::vector<std::uint8_t> gnss(664, 0);
  header.AddRecord(205, 664, gnss.data(), -1);
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t hf = -1, hl = -1, gf = -1, gl = -1;
  std::int64_t count = 0;
  const std::uint64_t limit = static_cast<std::uint64_t>(megabytes) << 20;
  std::uint8_t hb[24] = {}, pos[160] = {};
  for (std::uint64_t offset = 0; offset + 184 < limit; offset += 184) {
    const std::int32_t end = -1;
    const CKVETime time = CKVETime::FromTimeRecord(TimeRecord{60000, 0, count * 0.1});
    std::memcpy(hb, &end, 4);
    SetRawRecordTime(150, hb, time);
    std::memcpy(pos, &end, 4);
    SetRawRecordTime(165, pos, time);
    f.AppendChainedRecord(hb, sizeof hb, hf, hl, base);
    f.AppendChainedRecord(pos, sizeof pos, gf, gl, base);
    ++count;
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = hf;
  header.FindEntry(205, 1)->nLink = gf;
  header.WriteBlock(f, false);
  CSysDefList systems;
  systems.WriteBlock(f);
  return count;
}

}  // namespace KveBench
