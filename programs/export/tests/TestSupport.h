#pragma once
// Temporary folders and small survey databases for the export tests.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/wait.h>

#include "core/CKVETime.h"
#include "programs/export/engine/AdjustmentEventRecord.h"
#include "programs/export/engine/NodeEventRecord.h"
#include "core/TimeTexts.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RawRecordConverters.h"

namespace export_test {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kve-export-XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// The demo's sample project (one hour of recording, its layouts) under
// `project`; the settings of the process go below `home`, and the geoid its
// chart datum names into the shared folder there.
inline bool MakeSampleProject(const std::filesystem::path& home, const std::filesystem::path& project) {
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// Runs tarnik as a user does (settings below `home`) and gives its exit
// status; its standard error goes to `err` and its standard output (the
// run's list) to `out` when given.
inline int RunTarnik(const std::vector<std::string>& args, const std::filesystem::path& home,
                     std::string* err = nullptr, std::string* out = nullptr) {
  std::string command = "KVE_CONFIG_HOME='" + (home / "config").string() + "' KVE_DATA_HOME='" +
                        (home / "data").string() + "' " + TARNIK_PATH;
  for (const std::string& a : args) command += " '" + a + "'";
  const std::filesystem::path errors = home / "tarnik.err", list = home / "tarnik.out";
  command += " >'" + (out ? list.string() : std::string("/dev/null")) + "' 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  const auto read = [](const std::filesystem::path& path, std::string* text) {
    if (!text) return;
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
  };
  read(errors, err);
  read(list, out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole file as bytes (empty when it cannot be read).
// Waits until process `pid` catches `signal` (its handler installed, as its
// SigCgt mask in /proc tells), so a test's signal meets the program's own
// handling rather than the default action; false once it has ended (or is a
// zombie) without.
inline bool WaitUntilCatching(pid_t pid, int signal) {
  for (;;) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return false;
      if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1)
        return true;
    }
    ::sched_yield();
  }
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes as the whole file.
inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline CKVETime At(double secondsOfDay) { return CKVETime::FromTimeRecord(TimeRecord{60000, 0, secondsOfDay}); }

// Block 7 with one chain of heartbeat records (150, 24 bytes) at the given
// seconds; returns the offset of the chain's first record.
inline std::int32_t WriteHeartbeatChain(const std::filesystem::path& path, const std::vector<double>& seconds) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{1});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  for (double s : seconds) {
    std::uint8_t hb[24] = {};
    std::memset(hb, 0xFF, 4);
    SetRawRecordTime(150, hb, At(s));
    f.AppendChainedRecord(hb, sizeof hb, first, last, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  return first;
}

// Overwrites the link of the n-th record (0-based) of a chain of records of
// `size` bytes written back to back from offset 0.
inline void PatchLink(const std::filesystem::path& path, int n, std::size_t size, std::int32_t link) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeReadWrite);
  f.SeekBlock(7);
  f.Seek(f.GetPosition() + 8 + n * size);
  f.WriteValue(link);
}

// A results file with one adjustment chain (block 14) and one node chain
// (the block after block 16), records at the given seconds.
// The computation outcome the test results file records at its i-th time:
// a clean solution, a singular one that failed its F-test, one that did
// not converge.
inline AdjustmentEvent TestAdjustmentEvent(std::size_t i) {
  AdjustmentEvent e;
  e.computationId = 3;
  e.fTest = 0.5f + static_cast<float>(i);
  e.iterationCount = static_cast<std::int32_t>(i) + 1;
  e.criticalWTest = 3.29f;
  e.observationCount = 10 + static_cast<std::int32_t>(i);
  if (i % 3 == 1) {
    e.status = 0x90;
    e.statusParameter = 12;
  } else if (i % 3 == 2) {
    e.status = 0x20;
    e.statusParameter = std::bit_cast<std::uint32_t>(0.001f);
  }
  return e;
}

// The node position the test results file records at its i-th time:
// moving east 10 m a step, rising 0.5 m.
inline NodeEvent TestNodeEvent(std::size_t i) {
  NodeEvent e;
  e.computationId = 3;
  e.nodeId = 7;
  e.status = 0;
  e.heading = 90.0f;
  e.roll = 1.25f;
  e.speed = 10.0f;
  e.course = 90.0f;
  e.depth = 20.0 + static_cast<double>(i);
  e.easting = 10.0 * static_cast<double>(i);
  e.height = 1.0 + 0.5 * static_cast<double>(i);
  return e;
}

// A results file with one computation's chain of adjustment events and one
// node's chain of node events (`event` gives the i-th) at the times.
inline void WriteResults(const std::filesystem::path& path, const std::vector<double>& seconds,
                         const std::function<NodeEvent(std::size_t)>& event = TestNodeEvent) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{3});
  const auto chain = [&](std::size_t size, std::int32_t id) {
    const std::uint64_t base = f.BeginBlock();
    std::int32_t first = -1, last = -1;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
      std::vector<std::uint8_t> r(size, 0);
      std::memset(r.data(), 0xFF, 4);
      const SYSTEMTIME st = SystemTimeFromKveTime(At(seconds[i]));
      std::memcpy(r.data() + 4, &st, sizeof st);
      if (size >= node_event::kSize) {
        WriteNodeEvent(event(i), r.data());
      } else {
        WriteAdjustmentEvent(TestAdjustmentEvent(i), r.data());
      }
      f.AppendChainedRecord(r.data(), static_cast<std::uint32_t>(size), first, last, base);
    }
    f.EndBlock(base, f.GetPosition() - base, id);
  };
  chain(56, 14);
  const std::uint64_t empty = f.BeginBlock();
  f.EndBlock(empty, 0, 16);
  chain(176, 17);
}

// Block 7 with one chain of observation records (94) per value list.
inline std::vector<std::int32_t> WriteObservationChains(const std::filesystem::path& path,
                                                 const std::vector<std::vector<std::pair<double, double>>>& chains) {
  CKVEFile f;
  f.Open(path, CKVEFile::modeCreate);
  f.WriteValue(std::int32_t{1});
  const std::uint64_t base = f.BeginBlock();
  std::vector<std::int32_t> firsts;
  for (const auto& chain : chains) {
    std::int32_t first = -1, last = -1;
    for (const auto& [seconds, value] : chain) {
      std::uint8_t observation[40] = {}, raw[40] = {};
      const SYSTEMTIME st = SystemTimeFromKveTime(At(seconds));
      std::memcpy(observation, &st, sizeof st);
      std::memcpy(observation + 24, &value, 8);
      ObservationValueToRaw94(observation, raw);
      f.AppendChainedRecord(raw, sizeof raw, first, last, base);
    }
    firsts.push_back(first);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  return firsts;
}

}  // namespace export_test
