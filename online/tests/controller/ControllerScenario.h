#pragma once
// A scenario of the test controller, read from JSON:
//   { "child": ["program", "arg" ...],            // started with LaunchChild
//     "link": 3,                                  // link number (default 1)
//     "settings_blocks": [ {"id": 2, "size": 64, "item_size": 16} ... ],
//     "fired_events": { "buffer": "name", "capacity": 8,
//                       "events": [ {"event_id": 5, "comment": "abc",
//                                    "easting": 1.5, "northing": 2.5,
//                                    "latitude": 54.3, "longitude": 8.25} ... ] },
//     "history": [ {"name": "A", "second": "B", "attribute": 7, "runs": [1, 2]} ... ],
//     "history_statistics": [18 numbers],         // the history's line statistics
//     "session": [ {"file": "a.lin", "name": "A", "number": 1,
//                   "points": [[easting, northing] ...]} ... ],
//     "settings_items": [ {"block": 11, "item": 1, "hex": "4649584745..."} ... ],
//                       (an optional "count" sets the block's record count,
//                        for blocks of records of their own sizes)
//     "buffers": [ {"name": "P_OBS", "blocks": [ {"id": 11, "record_size": 56, "capacity": 4,
//                                                 "records": ["hex" ...]} ] } ... ],
//     "commands": [ {"code": 0, "delay_ms": 0, "timeout_ms": 120000,
//                    "writes": [ {"buffer": "P_OBS", "block": 1, "item": 1, "hex": "..."} ],
//                    "until": {"file": "/tmp/x.log", "text": "abc", "count": 1,
//                              "repeat_ms": 0, "timeout_ms": 120000}} ... ],
//     "killed_after_commands": false,
//     "stopped_after_commands": false,
//     "late_acknowledgement_ms": 20000 }
// A command with "until" waits, once acknowledged, for the program's answer:
// until the file holds the text "count" times (a log line, a datagram the receiver wrote down, a
// transcript line). With "repeat_ms" the command (not its writes) is sent
// again that often until then, for a program that shows that it is ready
// only by its output. No answer within the alarm fails the run. An entry
// with "until" and no "code" sends nothing: it only waits (for a program
// that shows by itself that it is ready).
// A write with "table": "damage" (and no "hex") points the block's entry in
// the buffer's block table beyond the mapped memory, as a stray write of
// another process would; "table": "repair" puts the entry back. "table":
// "cut" cuts the buffer's data segment to 0 bytes (its block is not read),
// as a stray ftruncate would; "restore" gives it its size and bytes back.
// An entry {"cuts": {"buffer": "P_OBS", "count": 1000}} sends nothing: a
// thread of the controller cuts and restores that buffer's segment so many
// times while the commands after it go on, and then says
// "<count> cuts of <buffer> made".
// The history goes to the controller's session history buffer, with the
// statistics as its three rows of five figures, the two speeds and the
// speed selector. The session's lines, each a straight section between
// consecutive points, are all selected in order (the first is the current
// line, the second the next) and go to the controller's session buffer.
// An entry {"lock": "P_OBS"} sends nothing: the controller takes that
// buffer's exclusive lock (a scenario buffer or "_SETTINGS") and keeps it
// to the end of the commands, also while it is killed or stopped after
// them (a command after it must not write to that buffer).
// "stopped_after_commands" stops the controller (SIGSTOP) after the
// commands, once it has printed the child's process id; continued, it lets
// its locks go and waits for the child as usual.
// Settings
// items are written after the settings blocks were added; buffers are made
// (as owner) before the child starts; a command's writes go into a buffer
// of the scenario (or "_SETTINGS") just before the command is sent.
// Settings blocks follow block 1 (the command block) in the "_SETTINGS" buffer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ScenarioBlock {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  std::uint32_t itemSize = 0;
};

struct ScenarioWrite {
  std::string buffer;  // a scenario buffer, or "_SETTINGS"
  int block = 0;
  int item = 0;
  int count = 0;  // above 0: the block's record count afterwards
  std::string table;  // "damage", "repair", "cut", "restore" or empty (a record write)
  std::vector<std::uint8_t> bytes;
};

struct ScenarioBufferBlock {
  std::int32_t id = 0;
  std::uint32_t recordSize = 0;
  std::uint32_t capacity = 0;
  std::vector<std::vector<std::uint8_t>> records;
};

struct ScenarioBuffer {
  std::string name;
  std::vector<ScenarioBufferBlock> blocks;
};

struct ScenarioUntil {
  std::string file;  // empty: the command waits for nothing more
  std::string text;
  int count = 1;
  int repeatMs = 0;
  // An alarm, not a pace: the answer usually comes in milliseconds, a
  // starved sanitizer build of a Qt program may take seconds.
  int timeoutMs = 120000;
};

// After this long without an acknowledgement the controller notes the
// command as late (the wait goes on to the command's alarm).
constexpr int kLateAcknowledgementMs = 20000;

struct ScenarioCommand {
  std::int32_t code = 0;
  bool send = true;  // false: a wait for the "until" alone
  int delayMs = 0;
  // An alarm, not a pace: a sanitizer build of a program takes a fraction
  // of a second to start and answer, but on a machine running two test runs
  // at once a start took over 20 s; a scenario that expects no answer sets
  // its own. A command still unacknowledged after kLateAcknowledgementMs is
  // noted in the log with what the child is doing.
  int timeoutMs = 120000;
  int lateMs = kLateAcknowledgementMs;
  std::vector<ScenarioWrite> writes;
  ScenarioUntil until;
  std::string lock;  // a buffer whose lock the controller takes here
  std::string cutsBuffer;  // a buffer whose segment a thread cuts cutCount times
  int cutCount = 0;
};

struct ScenarioFiredEvent {
  std::int32_t eventId = 0;
  std::int32_t eventNumber = 0;
  std::string comment;
  double easting = 0, northing = 0;
  double latitude = 0, longitude = 0;
};

struct ScenarioLine {
  std::string name;
  std::string second;
  std::int32_t attribute = 0;
  std::vector<std::int32_t> runs;  // run kinds
};

struct ScenarioSurveyLine {
  std::string file;
  std::string name;
  std::int32_t number = 0;
  std::vector<std::pair<double, double>> points;
};

struct ControllerScenario {
  std::vector<std::string> child;
  std::int32_t link = 1;
  std::vector<ScenarioBlock> settingsBlocks;
  std::string firedEventsBuffer;
  std::uint32_t firedEventsCapacity = 8;
  std::vector<ScenarioFiredEvent> firedEvents;
  std::vector<ScenarioLine> history;
  std::vector<double> historyStatistics;  // empty or 18 figures
  std::vector<ScenarioSurveyLine> session;
  std::vector<ScenarioWrite> settingsItems;
  std::vector<ScenarioBuffer> buffers;
  std::vector<ScenarioCommand> commands;
  // After the commands the controller is killed instead of waiting for the
  // child: it prints the child's process id and removes its named objects.
  bool killAfterCommands = false;
  bool stopAfterCommands = false;
};

// std::runtime_error naming the file and what is wrong.
ControllerScenario LoadScenario(const std::string& path);
