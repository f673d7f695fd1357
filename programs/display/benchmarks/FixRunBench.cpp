// Ordune's processor time per fix with the item-group layout (one item of
// every group the controller feeds, 250 fields), fixes arriving at 100 Hz:
// a run of N fix updates against a run that waits as long without them,
// each under the test controller, which reports the child's processor
// time. Waiting costs the display its timers' work (6 to 10 ms a second),
// which a run of none, shorter by the fixes' whole span, would charge to
// the fixes: at a slow rate that was most of the figure. Target: at most
// 2 ms a fix (the exit status is 1 when it is missed).
//   kve_display_fix_run_bench [fixes]     (default 1000; KVE_BENCH_FIXES)
// KVE_KEEP keeps the last run's layout, scenario and controller log.
// KVE_BENCH_FIX_MS sets the time between fixes (default 10); a slower rate
// lets a run under a profiler draw every fix, e.g.
//   KVE_BENCH_FIX_MS=300 KVE_BENCH_WRAP="valgrind --tool=callgrind" kve_display_fix_run_bench 200
// where KVE_BENCH_WRAP is a command line the display starts under.
// KVE_BENCH_DISPLAY runs another build of the display (a copy of an older
// one, to compare the two in interleaved runs).
// The display draws on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise (xcb on an X server).
#include "programs/display/tests/gui/DisplayRunScenario.h"

#include "platform/SystemTime.h"

#include <QImageReader>
#include <QSize>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

/// The fix record of fix `n` after the table's: its number and its time a
/// hundredth of a second on per fix.
std::vector<std::uint8_t> FixRecordNumber(int n)
{
    std::vector<std::uint8_t> fix = DriverTest::FixRecord();
    const std::int32_t number = 1042 + n;
    std::memcpy(fix.data() + 16, &number, 4);
    std::uint16_t milliseconds = 0;
    std::uint16_t second = 0;
    std::memcpy(&second, fix.data() + 12, 2);
    milliseconds = static_cast<std::uint16_t>((n % 100) * 10);
    second = static_cast<std::uint16_t>((second + n / 100) % 60);
    std::memcpy(fix.data() + 12, &second, 2);
    std::memcpy(fix.data() + 14, &milliseconds, 2);
    return fix;
}

int FixMilliseconds()
{
    const char* text = std::getenv("KVE_BENCH_FIX_MS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 10;
}

constexpr double kTargetMsPerFix = 2.0;

/// Init, settings, results once the window stands, `fixes` fix updates
/// `FixMilliseconds()` apart, `waitMs` more of waiting, exit.
std::string Commands(int fixes, long waitMs)
{
    std::ostringstream s;
    s << "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 10, \"delay_ms\": 1500},\n";
    for (int n = 0; n < fixes; ++n)
        s << "    {\"code\": 11, \"delay_ms\": " << FixMilliseconds() << ", \"writes\": [{\"buffer\": \"FIXGEN\", \"block\": 1, \"item\": 1, "
          << "\"hex\": \"" << DriverTest::Hex(FixRecordNumber(n)) << "\"}]},\n";
    s << "    {\"code\": 7, \"delay_ms\": " << 100 + waitMs << "}";
    return s.str();
}

/// The scenario with KVE_BENCH_DISPLAY's program in place of this build's
/// display, started under KVE_BENCH_WRAP's command.
std::string Wrapped(std::string scenario)
{
    const std::string child = "\"child\": [\"" ORDUNE_PATH "\"";
    const std::size_t at = scenario.find(child);
    if (at == std::string::npos)
        return scenario;
    std::string arguments;
    if (const char* wrap = std::getenv("KVE_BENCH_WRAP"))
    {
        std::istringstream words(wrap);
        for (std::string word; words >> word;)
            arguments += "\"" + word + "\", ";
    }
    const char* display = std::getenv("KVE_BENCH_DISPLAY");
    arguments += "\"" + std::string(display && *display ? display : ORDUNE_PATH) + "\"";
    return scenario.replace(at, child.size(), "\"child\": [" + arguments);
}

struct RunFigures
{
    double processorMs = -1;
    double wallMs = 0;
    /// The display's size as its closing snapshot shows it: a window wider
    /// than the screen is narrowed to it, and the items beyond it are not drawn.
    QSize shown;
};

RunFigures Run(const fs::path& dir, int fixes, long waitMs = 0)
{
    const std::string layoutPath = (dir / "groups.xml").string();
    const int columns = Kve::DisplayRun::WriteItemGroupLayout(layoutPath);
    Kve::DisplayRun::WriteStore(layoutPath, columns * Kve::DisplayRun::kColumnPixels, 400);
    const std::string scenarioPath = (dir / "scenario.json").string();
    std::ofstream(scenarioPath) << Wrapped(
        Kve::DisplayRun::ItemGroupScenario((dir / "display.png").string(), Commands(fixes, waitMs)));
    const std::string log = (dir / "controller.log").string();
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    RunFigures figures;
    figures.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::string text = DriverTest::ReadFile(log);
    std::smatch used;
    if (exitCode != 0 || !std::regex_search(text, used, std::regex("child used ([0-9]+) us")))
    {
        std::fprintf(stderr, "the run of %d fixes failed (%d):\n%s\n", fixes, exitCode, text.c_str());
        return figures;
    }
    figures.processorMs = std::stod(used[1]) / 1000.0;
    figures.shown = QImageReader(QString::fromStdString((dir / "display.png").string())).size();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const char* fixesText = argc > 1 ? argv[1] : std::getenv("KVE_BENCH_FIXES");
    const int fixes = fixesText ? std::atoi(fixesText) : 1000;
    if (fixes <= 0)
    {
        std::fprintf(stderr, "usage: kve_display_fix_run_bench [fixes]\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = fs::temp_directory_path() / ("kve_display_fix_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    // The fixes' span is the busy run's wall time beyond a run of none;
    // the idle run waits that long before its exit.
    const RunFigures none = Run(dir, 0);
    const RunFigures busy = Run(dir, fixes);
    const long span = std::lround(std::max(0.0, busy.wallMs - none.wallMs));
    const RunFigures idle = Run(dir, 0, span);
    if (std::getenv("KVE_KEEP"))
        std::printf("the runs' files are kept in %s\n", dir.c_str());
    else
        fs::remove_all(dir);
    if (none.processorMs < 0 || idle.processorMs < 0 || busy.processorMs < 0)
        return 1;
    const double perFix = (busy.processorMs - idle.processorMs) / fixes;
    const double rate = 1000.0 / FixMilliseconds();
    // The platform weighs: the offscreen one the tests use costs more per
    // paint than a window on an X server or the minimal platform.
    std::printf("Ordune, item-group layout (%zu rows), %d fixes %d ms apart, Qt platform %s\n",
                DriverTest::ItemGroupRows().size(), fixes, FixMilliseconds(), std::getenv("QT_QPA_PLATFORM"));
    std::printf("  display %d x %d pixels\n", busy.shown.width(), busy.shown.height());
    std::printf("  processor time: %.0f ms with the fixes (%.0f ms of wall time), %.0f ms waiting as long without "
                "them (%.0f ms of wall time), %.0f ms with neither (%.0f ms of wall time)\n",
                busy.processorMs, busy.wallMs, idle.processorMs, idle.wallMs, none.processorMs, none.wallMs);
    std::printf("  waiting: %.1f ms of processor time a second\n",
                span > 0 ? (idle.processorMs - none.processorMs) / (span / 1000.0) : 0.0);
    const bool met = perFix <= kTargetMsPerFix;
    std::printf("  per fix: %.2f ms (%.0f %% of a core at %.0f Hz)  (target at most %.1f ms: %s)\n", perFix,
                perFix * rate / 10.0, rate, kTargetMsPerFix, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
