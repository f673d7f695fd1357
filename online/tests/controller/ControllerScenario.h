#pragma once
// A scenario of the test controller, read from JSON:
//   { "child": ["program", "arg" ...],            // started with LaunchChild
//     "link": 3,                                  // link number (default 1)
//     "settings_blocks": [ {"id": 2, "size": 64, "item_size": 16} ... ],
//     "fired_events": { "buffer": "name", "capacity": 8,
//                       "events": [ {"event_id": 5, "comment": "abc"} ... ] },
//     "history": [ {"name": "A", "second": "B", "attribute": 7, "runs": [1, 2]} ... ],
//     "commands": [ {"code": 0, "delay_ms": 0, "timeout_ms": 2000} ... ] }
// The history goes to the controller's session history buffer.
// Settings blocks follow block 1 (the command block) in the "_SETTINGS" buffer.
#include <cstdint>
#include <string>
#include <vector>

struct ScenarioBlock {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  std::uint32_t itemSize = 0;
};

struct ScenarioCommand {
  std::int32_t code = 0;
  int delayMs = 0;
  int timeoutMs = 2000;
};

struct ScenarioFiredEvent {
  std::int32_t eventId = 0;
  std::int32_t eventNumber = 0;
  std::string comment;
};

struct ScenarioLine {
  std::string name;
  std::string second;
  std::int32_t attribute = 0;
  std::vector<std::int32_t> runs;  // run kinds
};

struct ControllerScenario {
  std::vector<std::string> child;
  std::int32_t link = 1;
  std::vector<ScenarioBlock> settingsBlocks;
  std::string firedEventsBuffer;
  std::uint32_t firedEventsCapacity = 8;
  std::vector<ScenarioFiredEvent> firedEvents;
  std::vector<ScenarioLine> history;
  std::vector<ScenarioCommand> commands;
};

// std::runtime_error naming the file and what is wrong.
ControllerScenario LoadScenario(const std::string& path);
