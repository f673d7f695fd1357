// Export runs as a user runs them, timed interleaved in one run: the
// 5-item ASCII export of an N-hour sample against a plain snprintf loop
// writing the same lines (checked byte for byte), and the P2/11, KML and
// P1/11 exports in records per second, each run with its peak memory.
// Another tarnik (an older build) given with --compare runs interleaved
// with this one on the same database.
//
//   kve_export_run_bench [--hours N] [--rounds R] [--compare TARNIK]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  int hours = 64;
  int rounds = 5;
  std::vector<std::string> programs{TARNIK_PATH};
};

// One kind of export: the tarnik arguments before the layout, the layout.
struct Kind {
  const char* name;
  std::vector<std::string> arguments;
};

const Kind kKinds[] = {
    {"ASCII", {"SampleExport.xml"}},
    {"KML", {"SampleTrack.xml"}},
    {"P2/11", {"P211", "Sample.p2t.xml"}},
    {"P1/11", {"P111", "Sample.p1.xml"}},
};

struct Run {
  double seconds = 0;
  long peakKib = 0;
  long records = 0;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

// Runs the program with its output to `log`; the wall time and the peak
// resident size of the process.
bool Execute(const std::vector<std::string>& argv, const fs::path& log, Run& run) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (!out || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return false;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The records tarnik wrote, from its progress list ("\tSize:\t…, N lines").
long RecordsOf(const fs::path& log) {
  const std::string text = ReadAll(log);
  static const std::regex size("Size:\\t[^\\n]*, ([0-9]+) lines");
  long records = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), size); it != std::sregex_iterator(); ++it)
    records += std::stol((*it)[1]);
  return records;
}

// The ASCII layout's record: time, latitude, longitude, easting, northing
// and depth.
struct Line {
  int year, month, day, hour, minute;
  double second, latitude, longitude, easting, northing, depth;
};

std::vector<Line> ParseAscii(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Line l{};
    if (std::sscanf(line.c_str(), "$KVPOS,%d-%d-%d %d:%d:%lf,%lf,%lf,%lf,%lf,%lf*", &l.year, &l.month, &l.day,
                    &l.hour, &l.minute, &l.second, &l.latitude, &l.longitude, &l.easting, &l.northing,
                    &l.depth) == 11)
      lines.push_back(l);
  }
  return lines;
}

// The peer: the same lines formatted with snprintf and written through a
// buffered stream.
bool WriteWithSnprintf(const std::vector<Line>& lines, const fs::path& path, Run& run) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  char text[256];
  for (const Line& l : lines) {
    int n = std::snprintf(text, sizeof text, "$KVPOS,%04d-%02d-%02d %02d:%02d:%05.2f,%.9f,%.9f,%.2f,%.2f,%.2f",
                          l.year, l.month, l.day, l.hour, l.minute, l.second, l.latitude, l.longitude, l.easting,
                          l.northing, l.depth);
    unsigned checksum = 0;
    for (int i = 1; i < n; ++i) checksum ^= static_cast<unsigned char>(text[i]);
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "*%02X\r\n", checksum);
    std::fwrite(text, 1, static_cast<std::size_t>(n), out);
  }
  const bool ok = std::fclose(out) == 0;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.records = static_cast<long>(lines.size());
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool ParseOptions(int argc, char** argv, Options& o) {
  bool compared = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--hours") o.hours = std::atoi(argv[i + 1]);
    else if (a == "--rounds") o.rounds = std::atoi(argv[i + 1]);
    else if (a == "--compare" && !compared) o.programs.push_back(argv[i + 1]), compared = true;
    else return false;
  }
  return argc % 2 == 1 && o.hours > 0 && o.rounds > 0;
}

struct Sample {
  fs::path folder, project, exported;
  ~Sample() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
    const std::string prefix = "kve." + std::to_string(::getuid()) + "." + std::getenv("KVE_IPC_NAMESPACE") + ".";
    for (const auto& entry : fs::directory_iterator("/dev/shm", ec))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs("Usage: kve_export_run_bench [--hours N] [--rounds R] [--compare TARNIK]\n", stderr);
    return 2;
  }
  Sample sample;
  char pattern[] = "/tmp/kve-export-run-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  sample.folder = pattern;
  sample.project = sample.folder / "project";
  sample.exported = sample.project / "Export";
  // Settings, shared folders and named objects of this run only.
  ::setenv("KVE_CONFIG_HOME", (sample.folder / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (sample.folder / "data").c_str(), 1);
  ::setenv("KVE_COMMON_HOME", (sample.folder / "common").c_str(), 1);
  ::setenv("KVE_IPC_NAMESPACE", ("bench" + std::to_string(::getpid())).c_str(), 1);
  Run made;
  if (!Execute({TARNIK_SAMPLE_PATH, "--register-geoid", "--hours", std::to_string(options.hours),
                std::string(KVE_SOURCE_DIR) + "/layout/samples/SampleExport.xml", sample.project.string()},
               sample.folder / "sample.log", made)) {
    std::fputs("kve_export_run_bench: the sample cannot be made\n", stderr);
    return 1;
  }
  const std::string database = (sample.project / "Database" / "Sample.db").string();
  std::printf("%d-hour sample: %s (%.1f MB)\n", options.hours, database.c_str(),
              static_cast<double>(fs::file_size(database)) / 1e6);
  // The peer's lines are the ASCII export's own: parsed once, then
  // formatted again in every round.
  std::vector<Line> lines;
  std::string ascii;
  std::map<std::string, std::vector<Run>> runs;  // by program and kind
  const fs::path log = sample.folder / "tarnik.log", peerFile = sample.folder / "peer.txt";
  for (int round = 0; round < options.rounds; ++round) {
    for (std::size_t p = 0; p < options.programs.size(); ++p) {
      for (const Kind& kind : kKinds) {
        std::vector<std::string> argv{options.programs[p]};
        argv.insert(argv.end(), kind.arguments.begin(), kind.arguments.end());
        argv.back() = (sample.project / "Layouts" / argv.back()).string();
        argv.push_back(database);
        Run run;
        if (!Execute(argv, log, run)) {
          std::fprintf(stderr, "kve_export_run_bench: %s %s failed:\n%s", argv[0].c_str(), kind.name,
                       ReadAll(log).c_str());
          return 1;
        }
        run.records = RecordsOf(log);
        if (std::string(kind.name) == "ASCII" && lines.empty()) {
          std::vector<fs::path> files;
          for (const auto& entry : fs::directory_iterator(sample.exported)) files.push_back(entry.path());
          std::sort(files.begin(), files.end());
          for (const fs::path& f : files) ascii += ReadAll(f);
          lines = ParseAscii(ascii);
        }
        Clear(sample.exported);
        runs[std::to_string(p) + kind.name].push_back(run);
      }
    }
    Run peer;
    if (!WriteWithSnprintf(lines, peerFile, peer)) return 1;
    if (round == 0 && ReadAll(peerFile) != ascii) {
      std::fputs("kve_export_run_bench: the snprintf loop does not write the ASCII export's lines\n", stderr);
      return 1;
    }
    runs["peer"].push_back(peer);
  }
  const auto column = [&](const std::string& key, const char* what) {
    std::vector<double> seconds, rates;
    long peak = 0, records = 0;
    for (const Run& r : runs[key]) {
      seconds.push_back(r.seconds);
      rates.push_back(static_cast<double>(r.records) / r.seconds);
      peak = std::max(peak, r.peakKib);
      records = r.records;
    }
    std::printf("  %-28s %9ld records  %8.3f s  %10.0f records/s  peak %7.1f MB\n", what, records, Median(seconds),
                Median(rates), static_cast<double>(peak) / 1024.0);
    return Median(seconds);
  };
  std::printf("Medians of %d interleaved rounds:\n", options.rounds);
  const double peer = column("peer", "snprintf loop (ASCII lines)");
  for (std::size_t p = 0; p < options.programs.size(); ++p) {
    std::printf("%s\n", options.programs[p].c_str());
    for (const Kind& kind : kKinds) {
      const double seconds = column(std::to_string(p) + kind.name, kind.name);
      if (std::string(kind.name) == "ASCII") std::printf("  %-28s %.2f x the snprintf loop\n", "", seconds / peer);
    }
  }
  return 0;
}
