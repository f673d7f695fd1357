#pragma once
// What the driver programs' runs under the test controller share: the
// settings blocks 2 to 38 with a driver record and the names of the
// controller's buffers, those buffers (prefixed, so runs stay apart), and
// small helpers for the scenario text and the files a run leaves.
#include "platform/IpcName.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace DriverTest
{

inline std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline std::string HexText(const std::string& text) { return Hex({text.begin(), text.end()}); }

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RemovedAfterwards
{
    explicit RemovedAfterwards(std::string n) : name(std::move(n)) {}
    ~RemovedAfterwards() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
    std::string name;
};

/// The fix record of the fix-update command: 5 Dec 2026 18:01:30, fix 1042,
/// state 1 (normal), intervals 12.5 s and 25.0 m.
inline std::vector<std::uint8_t> FixRecord()
{
    std::vector<std::uint8_t> fix(100, 0);
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    std::memcpy(fix.data(), date, sizeof date);
    const std::int32_t number = 1042, state = 1;
    const double timeInterval = 12.5, distanceInterval = 25.0;
    std::memcpy(fix.data() + 16, &number, 4);
    std::memcpy(fix.data() + 48, &timeInterval, 8);
    std::memcpy(fix.data() + 56, &distanceInterval, 8);
    std::memcpy(fix.data() + 64, &state, 4);
    return fix;
}

/// What a scenario adds to the usual settings: more settings items (each
/// block's item size may be set), more controller buffers and its own
/// command list in place of the usual one.
struct ScenarioExtras
{
    struct Item
    {
        int block = 0;
        int item = 1;
        std::vector<std::uint8_t> bytes;
        /// Above 0: the block's record count afterwards (for records of
        /// their own sizes, as the header list's).
        int count = 0;
    };
    std::vector<Item> items;
    /// Block id, block size and item size of blocks that differ.
    std::vector<std::tuple<int, std::uint32_t, std::uint32_t>> blocks;
    /// JSON objects of further buffers, comma-separated.
    std::string buffers;
    /// JSON objects of the line-offset, computation and position-filter
    /// buffers' blocks, comma-separated.
    std::string lineOffsetBlocks, adjustmentBlocks, posFilterBlocks;
    /// JSON members of the scenario's top level (the session, the
    /// history), comma-separated.
    std::string topLevel;
    /// JSON objects of the commands, comma-separated; empty: the usual.
    std::string commands;
    /// JSON objects of the events the controller fired before the program
    /// started, comma-separated (its "QEvt_Fired_Events" buffer).
    std::string firedEvents;
    /// The usual commands' wait between settings and record, in which the
    /// program takes its outputs (a window under load takes its time: at
    /// 100 ms one run in eight recorded before the driver had its outputs).
    int settleMs = 1000;
    /// How many fix updates the usual commands send, 50 ms apart.
    int fixUpdates = 1;
    /// A command (JSON object) the usual commands send after the settings
    /// in place of the settle time: one that waits until the program
    /// shows it is running (see ReadyByFixUpdate).
    std::string ready;
};

/// `text` as a JSON string, quotes included.
inline std::string JsonText(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            json += '\\', json += c;
        else if (static_cast<unsigned char>(c) < 32)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        }
        else
            json += c;
    }
    return json + "\"";
}

/// The alarm of a wait for the program's answer: far above the seconds a
/// starved sanitizer build of a Qt program takes to answer.
constexpr int kAnswerAlarmMs = 120000;

/// A command's member that waits, once the command is acknowledged, until
/// `file` holds `text` `count` times; with `repeatMs` the command is sent
/// again that often until then.
inline std::string Until(const std::string& file, const std::string& text, int count = 1, int repeatMs = 0)
{
    return "\"until\": {\"file\": " + JsonText(file) + ", \"text\": " + JsonText(text) +
           ", \"count\": " + std::to_string(count) + ", \"repeat_ms\": " + std::to_string(repeatMs) +
           ", \"timeout_ms\": " + std::to_string(kAnswerAlarmMs) + "}";
}

/// A fix update with the fix record, sent every half second until `file`
/// holds `text`: for a program whose outputs come some time
/// after the settings and that shows it has them only by its output.
inline std::string ReadyByFixUpdate(const std::string& names, const std::string& file, const std::string& text = "\n")
{
    return "{\"code\": 11, \"writes\": [{\"buffer\": \"" + names + "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" +
           Hex(FixRecord()) + "\"}], " + Until(file, text, 1, 500) + "}";
}

/// The scenario: `child` (quoted JSON strings, comma-separated), the
/// driver record, and init, settings, record, pause, stop, fix updates and
/// exit 50 ms apart (record after the settle time or the ready command, so
/// the driver takes its outputs first).
inline std::string Scenario(const std::string& child, const std::string& names,
                            const std::vector<std::uint8_t>& driverRecord, const ScenarioExtras& extras = {})
{
    std::ostringstream s;
    s << "{ \"child\": [" << child << "],\n  \"link\": 1,\n";
    if (!extras.firedEvents.empty())
        s << "  \"fired_events\": {\"buffer\": \"" << names << "QEvt_Fired_Events\", \"events\": [" << extras.firedEvents
          << "]},\n";
    if (!extras.topLevel.empty()) s << "  " << extras.topLevel << ",\n";
    s << "  \"settings_blocks\": [";
    for (int block = 2; block <= 38; ++block)
    {
        std::uint32_t size = 4, itemSize = 4;
        if (block == 6 || block == 7 || block == 11 || block == 14) size = itemSize = 260;
        if (block == 2) size = itemSize = static_cast<std::uint32_t>(driverRecord.size());
        if (block == 32) size = itemSize = 28;
        for (const auto& [id, blockSize, recordSize] : extras.blocks)
            if (id == block) size = blockSize, itemSize = recordSize;
        s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << size
          << ", \"item_size\": " << itemSize << "}";
    }
    s << " ],\n  \"settings_items\": [\n"
      << "    {\"block\": 2, \"hex\": \"" << Hex(driverRecord) << "\"},\n"
      << "    {\"block\": 6, \"hex\": \"" << HexText("POSFILTER") << "\"},\n"
      << "    {\"block\": 7, \"hex\": \"" << HexText("ADJUSTMENT") << "\"},\n"
      << "    {\"block\": 11, \"hex\": \"" << HexText("FIXGEN") << "\"},\n";
    for (const auto& item : extras.items)
        s << "    {\"block\": " << item.block << ", \"item\": " << item.item
          << (item.count > 0 ? ", \"count\": " + std::to_string(item.count) : std::string()) << ", \"hex\": \""
          << Hex(item.bytes) << "\"},\n";
    s << "    {\"block\": 14, \"hex\": \"" << HexText("LINE_OFFSET") << "\"} ],\n";
    s << "  \"buffers\": [\n"
      << "    {\"name\": \"" << names << "FIXGEN\", \"blocks\": [{\"id\": 1, \"record_size\": 100, \"capacity\": 1}, "
      << "{\"id\": 64, \"record_size\": 28, \"capacity\": 1}]},\n"
      << "    {\"name\": \"" << names << "POSFILTER\", \"blocks\": [" << extras.posFilterBlocks << "]},\n"
      << "    {\"name\": \"" << names << "ADJUSTMENT\", \"blocks\": [" << extras.adjustmentBlocks << "]},\n";
    if (!extras.buffers.empty()) s << "    " << extras.buffers << ",\n";
    s << "    {\"name\": \"" << names << "LINE_OFFSET\", \"blocks\": [" << extras.lineOffsetBlocks << "]} ],\n";
    if (!extras.commands.empty())
    {
        s << "  \"commands\": [\n" << extras.commands << " ] }\n";
        return s.str();
    }
    s << "  \"commands\": [\n"
      << "    {\"code\": 0},\n    {\"code\": 4},\n";
    if (extras.ready.empty())
        s << "    {\"code\": 10, \"delay_ms\": " << extras.settleMs << "},\n";
    else
        s << "    " << extras.ready << ",\n    {\"code\": 10, \"delay_ms\": 50},\n";
    s << "    {\"code\": 6, \"delay_ms\": 50},\n    {\"code\": 5, \"delay_ms\": 50},\n";
    for (int update = 0; update < extras.fixUpdates; ++update)
        s << "    {\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" << names
          << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(FixRecord()) << "\"}]},\n";
    s << "    {\"code\": 7, \"delay_ms\": 50} ] }\n";
    return s.str();
}

/// The line-offset buffer's first block with one record, so that every
/// output cycle reads it.
inline std::string LineOffsetBlock() { return "{\"id\": 1, \"record_size\": 64, \"capacity\": 1, \"records\": [\"00\"]}"; }

/// Init, settings and record; then for each of `buffers` in turn its block
/// table damaged, a fix update, a results update and record, and the table
/// repaired, `stepMs` apart; then (with `resultsUpdate`, for a program that
/// reads on results updates) a results update, a fix update with the fix
/// record and exit. `settleMs` and `ready` as in
/// ScenarioExtras. With `log` (the controller's log, where the program's
/// reports go) each damage lasts until the program has reported it, the
/// fix update sent again until then.
inline std::string DamageCommands(const std::string& names, int settleMs, const std::vector<std::string>& buffers,
                                  int stepMs = 100, bool resultsUpdate = false, const std::string& log = {},
                                  const std::string& ready = {})
{
    const std::string delay = "\"delay_ms\": " + std::to_string(stepMs);
    std::ostringstream s;
    s << "    {\"code\": 0},\n    {\"code\": 4},\n";
    if (ready.empty())
        s << "    {\"code\": 10, \"delay_ms\": " << settleMs << "},\n";
    else
        s << "    " << ready << ",\n    {\"code\": 10, " << delay << "},\n";
    for (const std::string& buffer : buffers)
    {
        const std::string write = "{\"buffer\": \"" + names + buffer + "\", \"block\": 1, \"table\": ";
        // The pulse buffer is read at most every half second, by a due
        // output: without a log to watch, its damage stays for a settling
        // time. With one, the command that makes the program read (the fix
        // update; the results update for a program that reads on those) goes
        // again until the program has reported the damage.
        const std::string held = buffer == "GPSTIME" && log.empty() ? "\"delay_ms\": " + std::to_string(settleMs) : delay;
        const std::string reported =
            log.empty() ? std::string() : ", " + Until(log, "damaged block table in " + names + buffer + ";", 1, 250);
        s << "    {\"code\": 11, " << delay << ", \"writes\": [" << write << "\"damage\"}]"
          << (resultsUpdate ? "" : reported) << "},\n"
          << "    {\"code\": 8, " << held << (resultsUpdate ? reported : "") << "},\n"
          << "    {\"code\": 10, " << delay << ", \"writes\": [" << write << "\"repair\"}]},\n";
    }
    // A program that reads the fired events on results updates (the
    // display) gets one in a run without damage too.
    if (resultsUpdate) s << "    {\"code\": 8, " << delay << "},\n";
    // Two fix updates at the end: a run without damage evaluates twice too,
    // and the first evaluation only opens the anchor results reader.
    s << "    {\"code\": 11, " << delay << ", \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(FixRecord()) << "\"}]},\n"
      << "    {\"code\": 11, " << delay << "},\n"
      << "    {\"code\": 7, " << delay << "}";
    return s.str();
}

/// Init and settings; fix updates every half second, with the fix
/// generator's block 1 still empty (no fix: an invalid reference time),
/// until `file` holds a line of the program's; record and one more such fix
/// update; then a fix update with the fix record, another and exit.
inline std::string NoFixCommands(const std::string& names, const std::string& file)
{
    std::ostringstream s;
    s << "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 11, " << Until(file, "\n", 1, 500) << "},\n"
      << "    {\"code\": 10, \"delay_ms\": 50},\n    {\"code\": 11, \"delay_ms\": 50},\n"
      << "    {\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(FixRecord()) << "\"}]},\n"
      << "    {\"code\": 11, \"delay_ms\": 50},\n    {\"code\": 7, \"delay_ms\": 50}";
    return s.str();
}

/// What a program says once of a buffer whose memory was cut short.
inline std::string CutReport(const std::string& buffer)
{
    return "damaged block table in " + buffer + ": its memory was cut short;";
}

/// Init, settings (then `ready`) and record; `buffer`'s segment cut to 0
/// bytes, a fix update sent again until the program has reported it (in
/// `log`, the controller's log) and the segment restored; then `cuts` cuts
/// and restores of it by a thread of the controller while fix updates go
/// every 20 ms; then a fix update with the fix record, four more and exit.
inline std::string SegmentCutCommands(const std::string& names, const std::string& buffer, const std::string& log,
                                      const std::string& ready, int cuts)
{
    const std::string cut = "{\"buffer\": \"" + names + buffer + "\", \"block\": 1, \"table\": ";
    std::ostringstream s;
    s << "    {\"code\": 0},\n    {\"code\": 4},\n    " << ready << ",\n    {\"code\": 10, \"delay_ms\": 50},\n"
      << "    {\"code\": 11, \"writes\": [" << cut << "\"cut\"}], " << Until(log, CutReport(names + buffer), 1, 250)
      << "},\n"
      << "    {\"code\": 11, \"writes\": [" << cut << "\"restore\"}]},\n"
      << "    {\"cuts\": {\"buffer\": \"" << names << buffer << "\", \"count\": " << cuts << "}},\n"
      << "    {\"code\": 11, "
      << Until(log, std::to_string(cuts) + " cuts of " + names + buffer + " made", 1, 20) << "},\n"
      << "    {\"code\": 11, \"delay_ms\": 50, \"writes\": [{\"buffer\": \"" << names
      << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \"" << Hex(FixRecord()) << "\"}]},\n"
      << "    {\"code\": 11, \"delay_ms\": 50},\n"
      << "    {\"code\": 11, \"delay_ms\": 200},\n"
      << "    {\"code\": 11, \"delay_ms\": 200},\n"
      << "    {\"code\": 11, \"delay_ms\": 200},\n"
      << "    {\"code\": 7, \"delay_ms\": 50}";
    return s.str();
}

/// How often `text` holds `part`.
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

/// Runs the test controller on a scenario file; its exit code (-1 when it
/// did not end normally).
inline int RunController(const std::string& controller, const std::string& scenario, const std::string& log)
{
    const int status = std::system((controller + " " + scenario + " > " + log + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace DriverTest
