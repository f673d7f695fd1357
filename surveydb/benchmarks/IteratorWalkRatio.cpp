// The survey-database iterator against `cat` on the same file: a walk of
// one chain with CDbIterator::Next (tails read) reads the whole of block 7
// through the iterator's window, as `cat` reads the file.
//   kve_surveydb_IteratorWalkRatio [DATABASE...]
// Without databases it walks the GNSS chain of a generated 1 GiB database
// of two interleaved chains, then the databases listed in
// $KVE_BENCH_SURVEYS (blank-separated, as `./kve bench` generates them); a
// given database has its longest chain walked.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/testing/BenchFolder.h"
#include "core/testing/CatRead.h"
#include "core/testing/DropCachedPages.h"
#include "core/testing/InterleavedRatio.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/benchmarks/TwoChainDatabase.h"

namespace {

std::uint64_t WalkBytes(CKVEFile& f, const sHdrEntry* entry) {
  CDbIterator it(f, entry);
  std::uint64_t bytes = 0;
  while (it.Next(true)) bytes += it.GetRecord().size();
  return bytes;
}

// The chain whose records hold the most bytes.
const sHdrEntry* LongestChain(CKVEFile& f, const CHdrList& header) {
  const sHdrEntry* best = nullptr;
  std::uint64_t most = 0;
  for (const auto& e : header.Entries()) {
    const std::uint64_t bytes = WalkBytes(f, e.get());
    if (bytes > most) {
      most = bytes;
      best = e.get();
    }
  }
  return best;
}

int Measure(const std::filesystem::path& path, bool generated) {
  CKVEFile f;
  CHdrList header;
  if (!f.Open(path, CKVEFile::modeRead) || !header.ReadBlock(f, 0, 0)) {
    std::fprintf(stderr, "%s: not a readable survey database\n", path.c_str());
    return 2;
  }
  const sHdrEntry* chain = generated ? header.FindEntry(205, 1) : LongestChain(f, header);
  if (!chain) {
    std::fprintf(stderr, "%s: no raw data\n", path.c_str());
    return 2;
  }
  const std::uint64_t size = std::filesystem::file_size(path);
  // Both read cold, as the target is stated.
  const auto cold = [&] { KveBench::DropCachedPages(path.string()); };
  return KveBench::RunInterleaved(
      "Survey database iterator walk, " + path.filename().string() + " (" + std::to_string(size >> 20) +
          " MiB, header record " + std::to_string(chain->nRecId) + "), cold cache",
      {"cat", [&] { return KveBench::CatRead(path.string()); }, 0, cold},
      {{"CDbIterator::Next",
        [&] {
          WalkBytes(f, chain);
          return size;
        },
        0.8, cold}});
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> databases(argv + 1, argv + argc);
  int status = 0;
  if (databases.empty()) {
    const auto path = KveBench::BenchFolder("kve_surveydb_bench") / "walk_1024.db";
    KveBench::MakeTwoChainDatabase(path, 1024);
    status = Measure(path, true);
    std::istringstream surveys(std::getenv("KVE_BENCH_SURVEYS") ? std::getenv("KVE_BENCH_SURVEYS") : "");
    for (std::string p; surveys >> p;) databases.push_back(p);
  }
  for (const std::string& p : databases) status = std::max(status, Measure(p, false));
  return status;
}
