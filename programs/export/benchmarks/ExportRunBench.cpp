// Export runs as a user runs them, timed interleaved in one run: the
// 5-item ASCII export of an N-hour sample against two plain loops writing
// the same lines (snprintf, and std::to_chars: the formatting's real
// limit; both checked byte for byte), and the P2/11, KML and P1/11 exports
// in records per second, each run with its peak memory, the bytes it
// read per byte of the database and its time per byte written over the
// snprintf loop's. Several durations (--hours 1,256) run
// interleaved too, and each kind's peak memory at the longest is given over
// its peak at the shortest. Another tarnik (an older build) given with
// --compare runs interleaved with this one on the same databases. Every
// figure is given as the min, median and max of the rounds; ratios are
// taken round by round.
//
//   kve_export_run_bench [--hours N[,N...]] [--rounds R] [--compare TARNIK]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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
  std::vector<int> hours{1, 256};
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
  double bytesRead = -1;  // what it read through system calls; < 0: not known
  double bytesWritten = 0;  // the sizes of the files it wrote
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double FolderBytes(const fs::path& folder) {
  double bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) bytes += static_cast<double>(entry.file_size());
  return bytes;
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

// Runs the program with its output to `log` through the launcher, which
// forks it from its own small image and reports the program's wall time and
// peak resident size (a child forked from here would carry the bench's
// high-water mark across exec).
bool Execute(const std::vector<std::string>& argv, const fs::path& log, Run& run) {
  int report[2];
  if (::pipe(report) != 0) return false;
  std::fflush(nullptr);  // the child must not write the parent's buffered text again
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (!out || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
    const std::string fd = std::to_string(report[1]);
    std::vector<char*> args{const_cast<char*>(LAUNCHER_PATH), const_cast<char*>(fd.c_str())};
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(report[1]);
  std::string text;
  char buffer[128];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  long long bytes = -1;
  if (std::sscanf(text.c_str(), "%lf %ld %lld", &run.seconds, &run.peakKib, &bytes) != 3) return false;
  run.bytesRead = static_cast<double>(bytes);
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

// Two digits (or four) with leading zeros, as %02d and %04d write them.
char* Digits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + width;
}

char* Fixed(char* at, char* end, double value, int precision) {
  return std::to_chars(at, end, value, std::chars_format::fixed, precision).ptr;
}

// The second peer: the same lines formatted with std::to_chars into one
// large buffer, written in large blocks.
bool WriteWithToChars(const std::vector<Line>& lines, const fs::path& path, Run& run) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::vector<char> buffer(1 << 16);
  char* const end = buffer.data() + buffer.size();
  char* at = buffer.data();
  for (const Line& l : lines) {
    if (end - at < 256) {
      std::fwrite(buffer.data(), 1, static_cast<std::size_t>(at - buffer.data()), out);
      at = buffer.data();
    }
    char* const line = at;
    at = std::copy_n("$KVPOS,", 7, at);
    at = Digits(at, l.year, 4);
    *at++ = '-';
    at = Digits(at, l.month, 2);
    *at++ = '-';
    at = Digits(at, l.day, 2);
    *at++ = ' ';
    at = Digits(at, l.hour, 2);
    *at++ = ':';
    at = Digits(at, l.minute, 2);
    *at++ = ':';
    if (l.second < 10) *at++ = '0';
    at = Fixed(at, end, l.second, 2);
    for (const auto& [value, precision] : {std::pair{l.latitude, 9}, std::pair{l.longitude, 9},
                                           std::pair{l.easting, 2}, std::pair{l.northing, 2},
                                           std::pair{l.depth, 2}}) {
      *at++ = ',';
      at = Fixed(at, end, value, precision);
    }
    unsigned checksum = 0;
    for (const char* c = line + 1; c < at; ++c) checksum ^= static_cast<unsigned char>(*c);
    *at++ = '*';
    *at++ = kHex[checksum >> 4 & 15];
    *at++ = kHex[checksum & 15];
    *at++ = '\r';
    *at++ = '\n';
  }
  std::fwrite(buffer.data(), 1, static_cast<std::size_t>(at - buffer.data()), out);
  const bool ok = std::fclose(out) == 0;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.records = static_cast<long>(lines.size());
  return ok;
}

// A figure over the rounds: its smallest, middle and largest value.
struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

template <typename Figure>
Spread SpreadOf(const std::vector<Run>& runs, Figure figure) {
  std::vector<double> values;
  for (const Run& r : runs) values.push_back(figure(r));
  return SpreadOf(std::move(values));
}

// Round by round, the first runs' figure over the second's: a busy moment
// of the machine touches both runs of a round alike.
template <typename Figure>
Spread RatioOf(const std::vector<Run>& a, const std::vector<Run>& b, Figure figure) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(figure(a[i]) / figure(b[i]));
  return SpreadOf(std::move(ratios));
}

double Seconds(const Run& r) { return r.seconds; }
double SecondsPerByte(const Run& r) { return r.seconds / r.bytesWritten; }
double Rate(const Run& r) { return static_cast<double>(r.records) / r.seconds; }
double PeakMib(const Run& r) { return static_cast<double>(r.peakKib) / 1024.0; }

void PrintRuns(const char* what, const std::vector<Run>& runs, bool peak, double databaseBytes = 0) {
  const Spread seconds = SpreadOf(runs, Seconds), rates = SpreadOf(runs, Rate);
  std::printf("  %-28s %9ld records  %6.3f %6.3f %6.3f s  %8.0f %8.0f %8.0f records/s", what,
              runs.empty() ? 0L : runs.back().records, seconds.min, seconds.median, seconds.max, rates.min,
              rates.median, rates.max);
  if (peak) {
    const Spread mib = SpreadOf(runs, PeakMib);
    std::printf("  peak %6.1f %6.1f %6.1f MiB", mib.min, mib.median, mib.max);
  }
  if (databaseBytes > 0) {
    const Spread read = SpreadOf(runs, [databaseBytes](const Run& r) { return r.bytesRead / databaseBytes; });
    std::printf("  read %5.2f %5.2f %5.2f x the database", read.min, read.median, read.max);
  }
  std::printf("\n");
}

void PrintRatio(const char* what, const Spread& ratio) {
  std::printf("  %-28s %.2f %.2f %.2f x %s\n", "", ratio.min, ratio.median, ratio.max, what);
}

bool ParseOptions(int argc, char** argv, Options& o) {
  bool compared = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--hours") {
      o.hours.clear();
      std::istringstream list(argv[i + 1]);
      for (std::string h; std::getline(list, h, ',');) o.hours.push_back(std::atoi(h.c_str()));
      if (o.hours.empty() || std::any_of(o.hours.begin(), o.hours.end(), [](int h) { return h <= 0; })) return false;
    }
    else if (a == "--rounds") o.rounds = std::atoi(argv[i + 1]);
    else if (a == "--compare" && !compared) o.programs.push_back(argv[i + 1]), compared = true;
    else return false;
  }
  return argc % 2 == 1 && o.rounds > 0;
}

// One duration's sample project, its ASCII lines and its runs by program
// and kind.
struct Survey {
  int hours = 0;
  fs::path project, exported;
  std::string database;
  double bytes = 0;
  std::vector<Line> lines;
  std::string ascii;
  std::map<std::string, std::vector<Run>> runs;
};

struct Sample {
  fs::path folder;
  ~Sample() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
    const char* space = std::getenv("KVE_IPC_NAMESPACE");
    if (!space) return;
    const std::string prefix = "kve." + std::to_string(::getuid()) + "." + space + ".";
    for (const auto& entry : fs::directory_iterator("/dev/shm", ec))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
};

bool MakeSurvey(const Sample& sample, int hours, Survey& survey) {
  survey.hours = hours;
  survey.project = sample.folder / ("project-" + std::to_string(hours) + "h");
  survey.exported = survey.project / "Export";
  Run made;
  if (!Execute({TARNIK_SAMPLE_PATH, "--register-geoid", "--hours", std::to_string(hours),
                std::string(KVE_SOURCE_DIR) + "/layout/samples/SampleExport.xml", survey.project.string()},
               sample.folder / "sample.log", made))
    return false;
  survey.database = (survey.project / "Database" / "Sample.db").string();
  survey.bytes = static_cast<double>(fs::file_size(survey.database));
  std::printf("%d-hour sample: %s (%.1f MB)\n", hours, survey.database.c_str(), survey.bytes / 1e6);
  return true;
}

// One round of every program and kind on the survey, then its peers.
bool RunRound(const Options& options, const Sample& sample, int round, Survey& survey) {
  const fs::path log = sample.folder / "tarnik.log", peerFile = sample.folder / "peer.txt";
  // Every other round the programs take turns the other way round: the
  // first program of a round ran some 5 % slower than the same program
  // second, and the ratios between programs must not carry that.
  const std::size_t programs = options.programs.size();
  for (std::size_t k = 0; k < programs; ++k) {
    const std::size_t p = round % 2 == 0 ? k : programs - 1 - k;
    for (const Kind& kind : kKinds) {
      std::vector<std::string> argv{options.programs[p]};
      argv.insert(argv.end(), kind.arguments.begin(), kind.arguments.end());
      argv.back() = (survey.project / "Layouts" / argv.back()).string();
      argv.push_back(survey.database);
      Run run;
      if (!Execute(argv, log, run)) {
        std::fprintf(stderr, "kve_export_run_bench: %s %s failed:\n%s", argv[0].c_str(), kind.name,
                     ReadAll(log).c_str());
        return false;
      }
      run.records = RecordsOf(log);
      if (std::string(kind.name) == "ASCII" && survey.lines.empty()) {
        // The peers' lines are the ASCII export's own: parsed once, then
        // formatted again in every round.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(survey.exported)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) survey.ascii += ReadAll(f);
        survey.lines = ParseAscii(survey.ascii);
      }
      run.bytesWritten = FolderBytes(survey.exported);
      Clear(survey.exported);
      survey.runs[std::to_string(p) + kind.name].push_back(run);
    }
  }
  const std::pair<const char*, bool (*)(const std::vector<Line>&, const fs::path&, Run&)> peers[] = {
      {"snprintf", WriteWithSnprintf}, {"to_chars", WriteWithToChars}};
  for (const auto& [name, write] : peers) {
    Run peer;
    if (!write(survey.lines, peerFile, peer)) return false;
    peer.bytesWritten = static_cast<double>(fs::file_size(peerFile));
    if (round == 0 && ReadAll(peerFile) != survey.ascii) {
      std::fprintf(stderr, "kve_export_run_bench: the %s loop does not write the ASCII export's lines\n", name);
      return false;
    }
    survey.runs[name].push_back(peer);
  }
  return true;
}

void PrintSurvey(const Options& options, Survey& survey) {
  std::printf("%d-hour sample:\n", survey.hours);
  const std::vector<Run>& snprintfLoop = survey.runs["snprintf"];
  const std::vector<Run>& toCharsLoop = survey.runs["to_chars"];
  PrintRuns("snprintf loop (ASCII lines)", snprintfLoop, false);
  PrintRuns("to_chars loop (ASCII lines)", toCharsLoop, false);
  for (std::size_t p = 0; p < options.programs.size(); ++p) {
    std::printf("%s\n", options.programs[p].c_str());
    for (const Kind& kind : kKinds) {
      const std::vector<Run>& these = survey.runs[std::to_string(p) + kind.name];
      PrintRuns(kind.name, these, true, survey.bytes);
      // Every kind against the loop, as a whole and by the bytes each wrote.
      PrintRatio("the snprintf loop's time", RatioOf(these, snprintfLoop, Seconds));
      if (std::string(kind.name) == "ASCII")
        PrintRatio("the to_chars loop's time", RatioOf(these, toCharsLoop, Seconds));
      else
        PrintRatio("the snprintf loop's time per byte written", RatioOf(these, snprintfLoop, SecondsPerByte));
      if (p > 0)
        PrintRatio("the first tarnik's records/s over this one's",
                   RatioOf(survey.runs[std::string("0") + kind.name], these, Rate));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs("Usage: kve_export_run_bench [--hours N[,N...]] [--rounds R] [--compare TARNIK]\n", stderr);
    return 2;
  }
  Sample sample;
  char pattern[] = "/tmp/kve-export-run-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  sample.folder = pattern;
  // Settings, shared folders and named objects of this run only.
  ::setenv("KVE_CONFIG_HOME", (sample.folder / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (sample.folder / "data").c_str(), 1);
  ::setenv("KVE_COMMON_HOME", (sample.folder / "common").c_str(), 1);
  ::setenv("KVE_IPC_NAMESPACE", ("bench" + std::to_string(::getpid())).c_str(), 1);
  std::vector<Survey> surveys(options.hours.size());
  for (std::size_t i = 0; i < surveys.size(); ++i)
    if (!MakeSurvey(sample, options.hours[i], surveys[i])) {
      std::fputs("kve_export_run_bench: the sample cannot be made\n", stderr);
      return 1;
    }
  for (int round = 0; round < options.rounds; ++round)
    for (Survey& survey : surveys)
      if (!RunRound(options, sample, round, survey)) return 1;
  std::printf("Min, median and max of %d interleaved rounds (peak: each run's resident high-water mark; read: "
              "the bytes it read through system calls over the database's size):\n",
              options.rounds);
  for (Survey& survey : surveys) PrintSurvey(options, survey);
  if (surveys.size() < 2) return 0;
  Survey &shortest = surveys.front(), &longest = surveys.back();
  std::printf("Peak memory at %d hours over its peak at %d hours:\n", longest.hours, shortest.hours);
  for (std::size_t p = 0; p < options.programs.size(); ++p)
    for (const Kind& kind : kKinds) {
      const std::string key = std::to_string(p) + kind.name;
      PrintRatio((std::string(kind.name) + " (" + options.programs[p] + ")").c_str(),
                 RatioOf(longest.runs[key], shortest.runs[key], PeakMib));
    }
  return 0;
}
