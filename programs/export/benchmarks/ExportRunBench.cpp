// Export runs as a user runs them, timed interleaved in one run: the
// 5-item ASCII export of an N-hour sample against two plain loops writing
// the same lines (snprintf, and std::to_chars: the formatting's real
// limit), the KML export against a snprintf loop writing the KML file's own
// bytes (each loop checked byte for byte against the export), and the
// P2/11 and P1/11 exports in records per second, each run with its peak
// memory, the bytes it read per byte of the database and its time per byte
// written over the ASCII snprintf loop's. Several durations (--hours 1,256)
// run interleaved too, and each kind's peak memory at the longest is given
// over its peak at the shortest. Another tarnik (an older build) given with
// --compare runs interleaved with this one on the same databases. Every
// figure is given as the min, median and max of the rounds; ratios are
// taken round by round.
//
// Targets (the first tarnik's medians; the exit status is 1 when one is
// missed): at the longest duration, where the program's start-up no longer
// weighs, KML takes at most 1.0 times its snprintf loop's time; every
// kind's peak memory at the longest duration is at most 1.5 times its peak
// at the shortest. Printed without a target: the bytes read (the progress
// counts the triggers before the first record, a second pass), the
// one-hour P2/11 time (wall time alone, which the machine's load moves)
// and ASCII over the to_chars loop (a stretch).
//
//   kve_export_run_bench [--hours N[,N...]] [--rounds R] [--compare TARNIK]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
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

constexpr double kKmlOverItsLoop = 1.0;
constexpr double kPeakLongestOverShortest = 1.5;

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

// The files of an export folder, one after the other in the order of their names.
std::string ExportedText(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string text;
  for (const fs::path& f : files) text += ReadAll(f);
  return text;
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

// The KML file's points, with the text around them: the file's head up to
// its coordinates, each point's lead (the line break and spaces before its
// numbers, one of a few kinds), the text after the last point.
struct KmlTrack {
  struct Point {
    double longitude, latitude, height;
    std::uint8_t lead;
  };
  std::string head, tail;
  std::vector<std::string> leads;
  std::vector<Point> points;
};

// The track of a KML export (one file of one line string); empty points
// when the text is not that.
KmlTrack ParseKml(const std::string& text) {
  KmlTrack track;
  const std::string open = "<coordinates>", close = "</coordinates>";
  const std::size_t begin = text.find(open), end = text.rfind(close);
  if (begin == std::string::npos || end == std::string::npos || end < begin) return track;
  std::size_t at = begin + open.size();
  track.head = text.substr(0, at);
  for (;;) {
    const std::size_t numbers = text.find_first_not_of(" \r\n", at);
    if (numbers == std::string::npos || numbers >= end) break;
    KmlTrack::Point p{};
    // from_chars: sscanf would measure the rest of the file at every point.
    const char* next = text.data() + numbers;
    const char* const stop = text.data() + end;
    for (double* value : {&p.longitude, &p.latitude, &p.height}) {
      if (value != &p.longitude && (next == stop || *next++ != ',')) return {};
      const auto [ptr, ec] = std::from_chars(next, stop, *value);
      if (ec != std::errc()) return {};
      next = ptr;
    }
    const std::string lead = text.substr(at, numbers - at);
    const auto known = std::find(track.leads.begin(), track.leads.end(), lead);
    if (known == track.leads.end() && track.leads.size() == 255) return {};
    p.lead = static_cast<std::uint8_t>(known - track.leads.begin());
    if (known == track.leads.end()) track.leads.push_back(lead);
    track.points.push_back(p);
    at = static_cast<std::size_t>(next - text.data());
  }
  track.tail = text.substr(at);
  return track;
}

// The KML export's peer: its points formatted with snprintf between the
// same texts and written through a buffered stream.
bool WriteKmlWithSnprintf(const KmlTrack& track, const fs::path& path, Run& run) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fwrite(track.head.data(), 1, track.head.size(), out);
  char text[256];
  for (const KmlTrack::Point& p : track.points) {
    const int n = std::snprintf(text, sizeof text, "%s%.9f,%.9f,%.2f", track.leads[p.lead].c_str(), p.longitude,
                                p.latitude, p.height);
    if (n < 0 || n >= static_cast<int>(sizeof text)) return std::fclose(out), false;
    std::fwrite(text, 1, static_cast<std::size_t>(n), out);
  }
  std::fwrite(track.tail.data(), 1, track.tail.size(), out);
  const bool ok = std::fclose(out) == 0;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.records = static_cast<long>(track.points.size());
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

// A ratio with its target, the most its median may be; false when missed.
bool PrintRatio(const char* what, const Spread& ratio, double most) {
  const bool met = ratio.median <= most;
  std::printf("  %-28s %.2f %.2f %.2f x %s  (target at most %.2f: %s)\n", "", ratio.min, ratio.median, ratio.max,
              what, most, met ? "met" : "MISSED");
  return met;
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
  KmlTrack track;
  std::string kml;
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
      // The peers' records are the first program's exports: parsed once,
      // then formatted again in every round.
      if (p == 0 && std::string(kind.name) == "ASCII" && survey.lines.empty()) {
        survey.ascii = ExportedText(survey.exported);
        survey.lines = ParseAscii(survey.ascii);
      }
      if (p == 0 && std::string(kind.name) == "KML" && survey.kml.empty()) {
        survey.kml = ExportedText(survey.exported);
        survey.track = ParseKml(survey.kml);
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
  Run peer;
  if (!WriteKmlWithSnprintf(survey.track, peerFile, peer)) return false;
  peer.bytesWritten = static_cast<double>(fs::file_size(peerFile));
  if (round == 0 && (survey.track.points.empty() || ReadAll(peerFile) != survey.kml)) {
    std::fputs("kve_export_run_bench: the KML snprintf loop does not write the KML export's file\n", stderr);
    return false;
  }
  survey.runs["KML snprintf"].push_back(peer);
  return true;
}

// Returns false when a target of the survey is missed; `longest`: the
// survey of the longest duration, which carries the time targets.
bool PrintSurvey(const Options& options, Survey& survey, bool longest) {
  std::printf("%d-hour sample:\n", survey.hours);
  const std::vector<Run>& snprintfLoop = survey.runs["snprintf"];
  const std::vector<Run>& toCharsLoop = survey.runs["to_chars"];
  const std::vector<Run>& kmlLoop = survey.runs["KML snprintf"];
  PrintRuns("snprintf loop (ASCII lines)", snprintfLoop, false);
  PrintRuns("to_chars loop (ASCII lines)", toCharsLoop, false);
  PrintRuns("snprintf loop (KML file)", kmlLoop, false);
  bool met = true;
  for (std::size_t p = 0; p < options.programs.size(); ++p) {
    std::printf("%s\n", options.programs[p].c_str());
    for (const Kind& kind : kKinds) {
      const std::vector<Run>& these = survey.runs[std::to_string(p) + kind.name];
      PrintRuns(kind.name, these, true, survey.bytes);
      const std::string name = kind.name;
      if (name == "KML") {
        // Against the loop writing its own bytes: a KML record is less
        // than half an ASCII line, so a loop of ASCII lines says nothing.
        const Spread ratio = RatioOf(these, kmlLoop, Seconds);
        if (p == 0 && longest)
          met = PrintRatio("its snprintf loop's time", ratio, kKmlOverItsLoop) && met;
        else
          PrintRatio("its snprintf loop's time", ratio);
        continue;
      }
      // Every other kind against the ASCII loop, as a whole and by the
      // bytes each wrote.
      PrintRatio("the snprintf loop's time", RatioOf(these, snprintfLoop, Seconds));
      if (name == "ASCII")
        PrintRatio("the to_chars loop's time", RatioOf(these, toCharsLoop, Seconds));
      else
        PrintRatio("the snprintf loop's time per byte written", RatioOf(these, snprintfLoop, SecondsPerByte));
      if (p > 0)
        PrintRatio("the first tarnik's records/s over this one's",
                   RatioOf(survey.runs[std::string("0") + kind.name], these, Rate));
    }
  }
  return met;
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
  // The durations in the order given; the longest carries the time targets.
  const auto longestAt = std::max_element(surveys.begin(), surveys.end(),
                                          [](const Survey& a, const Survey& b) { return a.hours < b.hours; });
  const auto shortestAt = std::min_element(surveys.begin(), surveys.end(),
                                           [](const Survey& a, const Survey& b) { return a.hours < b.hours; });
  bool met = true;
  for (Survey& survey : surveys) met = PrintSurvey(options, survey, &survey == &*longestAt) && met;
  if (longestAt->hours != shortestAt->hours) {
    Survey &shortest = *shortestAt, &longest = *longestAt;
    std::printf("Peak memory at %d hours over its peak at %d hours:\n", longest.hours, shortest.hours);
    for (std::size_t p = 0; p < options.programs.size(); ++p)
      for (const Kind& kind : kKinds) {
        const std::string key = std::to_string(p) + kind.name;
        const std::string what = std::string(kind.name) + " (" + options.programs[p] + ")";
        const Spread ratio = RatioOf(longest.runs[key], shortest.runs[key], PeakMib);
        if (p == 0)
          met = PrintRatio(what.c_str(), ratio, kPeakLongestOverShortest) && met;
        else
          PrintRatio(what.c_str(), ratio);
      }
  }
  std::fflush(stdout);
  return met ? 0 : 1;
}
