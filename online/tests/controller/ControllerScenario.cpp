/*
 * Turns a scenario's JSON file into a ControllerScenario, checking values on the way so that the
 * code that plays it need not look at JSON again. LoadScenario goes through the top-level members
 * one after another and hands writes and waits to WriteOf and UntilOf, which read single values
 * with IntMember and HexBytes. A check that fails ends in Bad, which throws, so no half-filled
 * scenario is returned. The path is passed down through the helpers only for that message.
 */
#include "online/tests/controller/ControllerScenario.h"

#include <json/json.h>

#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

// Does not return, so the code after a failed check may rely on the checked condition without a
// return of its own.
[[noreturn]] void Bad(const std::string& path, const std::string& what) {
  throw std::runtime_error("scenario " + path + ": " + what);
}

// A missing member gives the fallback without a check, so callers still test its range. A member
// that is present but null or 2.5 is an error, not a reason for the fallback.
int IntMember(const Json::Value& v, const char* name, int fallback, const std::string& path) {
  if (!v.isMember(name)) return fallback;
  if (!v[name].isInt()) Bad(path, std::string("\"") + name + "\" is not an integer");
  return v[name].asInt();
}

// Two digits make one byte, in either case: "0aFF" gives 10 and 255. An empty text gives no bytes,
// while a missing value arrives as null and fails the first check.
std::vector<std::uint8_t> HexBytes(const Json::Value& v, const std::string& path) {
  if (!v.isString()) Bad(path, "a \"hex\" value is not a text");
  const std::string text = v.asString();
  if (text.size() % 2 != 0) Bad(path, "a \"hex\" text has an odd length");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    // Tested before std::stoi, which stops at the first character it cannot use: "1g" would pass
    // as 1 and "+5" as 5.
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) Bad(path, "a \"hex\" text holds " + pair);
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  return bytes;
}

// Used for the settings items and for the commands' writes alike; without a "buffer" both go to
// the settings buffer.
ScenarioWrite WriteOf(const Json::Value& w, const std::string& path) {
  ScenarioWrite write;
  write.buffer = w.get("buffer", "_SETTINGS").asString();
  write.block = IntMember(w, "block", 0, path);
  write.item = IntMember(w, "item", 1, path);
  write.count = IntMember(w, "count", 0, path);
  // Blocks and items count from 1. The block's fallback of 0 makes leaving it out an error, while
  // a missing item means the first.
  if (write.block < 1 || write.item < 1) Bad(path, "a write names no block or item");
  write.table = w.get("table", "").asString();
  if (!write.table.empty() && write.table != "damage" && write.table != "repair" && write.table != "cut" &&
      write.table != "restore")
    Bad(path, "\"table\" is \"damage\", \"repair\", \"cut\" or \"restore\"");
  // Only a record write needs "hex". For a table change the bytes stay empty and a "hex" given
  // with it is not read.
  if (write.table.empty()) write.bytes = HexBytes(w["hex"], path);
  return write;
}

ScenarioUntil UntilOf(const Json::Value& u, const std::string& path) {
  ScenarioUntil until;
  // isObject comes first because jsoncpp throws an error of its own, without the path, when a
  // member is looked up in a number or a text.
  if (!u.isObject() || !u["file"].isString() || !u["text"].isString() || u["file"].asString().empty() ||
      u["text"].asString().empty())
    Bad(path, "\"until\" needs a \"file\" and a \"text\"");
  until.file = u["file"].asString();
  until.text = u["text"].asString();
  until.count = IntMember(u, "count", 1, path);
  until.repeatMs = IntMember(u, "repeat_ms", 0, path);
  // The fallback is the value the struct starts with, so the default alarm is kept in one place,
  // the header.
  until.timeoutMs = IntMember(u, "timeout_ms", until.timeoutMs, path);
  if (until.count < 1 || until.repeatMs < 0 || until.timeoutMs < 1) Bad(path, "\"until\" has a bad count or time");
  return until;
}

}  // namespace

// Optional lists need no isMember test: a missing one reads as null, and a loop over null runs
// zero times.
ControllerScenario LoadScenario(const std::string& path) {
  std::ifstream in(path);
  if (!in) Bad(path, "cannot be opened");
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &root, &errors)) Bad(path, "not JSON: " + errors);
  if (!root.isObject()) Bad(path, "not a JSON object");
  ControllerScenario s;
  if (!root["child"].isArray() || root["child"].empty()) Bad(path, "\"child\" must list the program and its arguments");
  for (const auto& a : root["child"]) {
    if (!a.isString()) Bad(path, "\"child\" holds a non-text argument");
    s.child.push_back(a.asString());
  }
  s.link = IntMember(root, "link", 1, path);
  s.killAfterCommands = root.get("killed_after_commands", false).asBool();
  s.stopAfterCommands = root.get("stopped_after_commands", false).asBool();
  for (const auto& b : root["settings_blocks"]) {
    ScenarioBlock block;
    block.id = IntMember(b, "id", 0, path);
    const int size = IntMember(b, "size", 0, path);
    // Without "item_size" the block is one record of the full size. Size 64 with item size 16
    // leaves room for four records; item size 65 is refused.
    const int itemSize = IntMember(b, "item_size", size, path);
    if (size <= 0 || itemSize <= 0 || itemSize > size) Bad(path, "a settings block has a bad size");
    block.size = static_cast<std::uint32_t>(size);
    block.itemSize = static_cast<std::uint32_t>(itemSize);
    s.settingsBlocks.push_back(block);
  }
  if (root.isMember("fired_events")) {
    const auto& f = root["fired_events"];
    if (!f["buffer"].isString()) Bad(path, "\"fired_events\" needs a \"buffer\" name");
    s.firedEventsBuffer = f["buffer"].asString();
    const int capacity = IntMember(f, "capacity", 8, path);
    // The upper limit keeps the ring's byte size small: WriteScenarioRings multiplies the capacity
    // by 256 in 32 bits, at most 4096 * 256 = 1048576.
    if (capacity <= 0 || capacity > 4096) Bad(path, "\"fired_events\" capacity out of range");
    s.firedEventsCapacity = static_cast<std::uint32_t>(capacity);
    for (const auto& e : f["events"]) {
      ScenarioFiredEvent event;
      event.eventId = IntMember(e, "event_id", 0, path);
      event.eventNumber = IntMember(e, "event_number", 0, path);
      event.comment = e.get("comment", "").asString();
      // Pairs each JSON name with the address of its field, so the four coordinates share one
      // check. A missing one keeps its 0.
      for (const auto& [name, value] : {std::pair{"easting", &event.easting}, std::pair{"northing", &event.northing},
                                 std::pair{"latitude", &event.latitude}, std::pair{"longitude", &event.longitude}}) {
        if (!e.isMember(name)) continue;
        if (!e[name].isNumeric()) Bad(path, std::string("a fired event's \"") + name + "\" is not a number");
        *value = e[name].asDouble();
      }
      s.firedEvents.push_back(event);
    }
  }
  for (const auto& h : root["history"]) {
    ScenarioLine line;
    line.name = h.get("name", "").asString();
    line.second = h.get("second", "").asString();
    line.attribute = IntMember(h, "attribute", 0, path);
    for (const auto& k : h["runs"]) {
      if (!k.isInt()) Bad(path, "a history run kind is not an integer");
      line.runs.push_back(k.asInt());
    }
    s.history.push_back(line);
  }
  if (root.isMember("history_statistics")) {
    const auto& figures = root["history_statistics"];
    // The exact count matters because SetStatistics silently ignores a list of another length.
    if (!figures.isArray() || figures.size() != 18) Bad(path, "\"history_statistics\" must hold 18 numbers");
    for (const auto& f : figures) {
      if (!f.isNumeric()) Bad(path, "a history statistic is not a number");
      s.historyStatistics.push_back(f.asDouble());
    }
  }
  for (const auto& l : root["session"]) {
    ScenarioSurveyLine line;
    line.file = l.get("file", "").asString();
    line.name = l.get("name", "").asString();
    line.number = IntMember(l, "number", 0, path);
    for (const auto& p : l["points"]) {
      if (!p.isArray() || p.size() != 2 || !p[0].isNumeric() || !p[1].isNumeric())
        Bad(path, "a session line point is not [easting, northing]");
      line.points.emplace_back(p[0].asDouble(), p[1].asDouble());
    }
    s.session.push_back(std::move(line));
  }
  for (const auto& w : root["settings_items"]) s.settingsItems.push_back(WriteOf(w, path));
  for (const auto& b : root["buffers"]) {
    ScenarioBuffer buffer;
    buffer.name = b.get("name", "").asString();
    if (buffer.name.empty()) Bad(path, "a buffer has no name");
    for (const auto& k : b["blocks"]) {
      ScenarioBufferBlock block;
      block.id = IntMember(k, "id", 0, path);
      const int size = IntMember(k, "record_size", 0, path);
      if (size <= 0 || size > (1 << 20)) Bad(path, "a buffer block has a bad record size");
      block.recordSize = static_cast<std::uint32_t>(size);
      // The length is not compared with the record size here: WriteScenarioBuffers fills a short
      // record with zeros and cuts a long one.
      for (const auto& r : k["records"]) block.records.push_back(HexBytes(r, path));
      // Read after the records because their number is the fallback: three records without
      // "capacity" give 3, and a stated capacity of 2 is refused. A block without either gets 0,
      // which WriteScenarioBuffers raises to 1.
      const int capacity = IntMember(k, "capacity", static_cast<int>(block.records.size()), path);
      if (capacity < 0 || capacity > 4096 || capacity < static_cast<int>(block.records.size()))
        Bad(path, "a buffer block has a bad capacity");
      block.capacity = static_cast<std::uint32_t>(capacity);
      buffer.blocks.push_back(std::move(block));
    }
    s.buffers.push_back(std::move(buffer));
  }
  // One value for the whole file, read before the loop and copied into each command.
  const int lateMs = IntMember(root, "late_acknowledgement_ms", kLateAcknowledgementMs, path);
  if (lateMs < 1) Bad(path, "\"late_acknowledgement_ms\" must be above 0");
  for (const auto& c : root["commands"]) {
    ScenarioCommand command;
    command.lateMs = lateMs;
    command.code = IntMember(c, "code", 0, path);
    command.delayMs = IntMember(c, "delay_ms", 0, path);
    command.timeoutMs = IntMember(c, "timeout_ms", command.timeoutMs, path);
    for (const auto& w : c["writes"]) command.writes.push_back(WriteOf(w, path));
    if (c.isMember("until")) command.until = UntilOf(c["until"], path);
    command.lock = c.get("lock", "").asString();
    if (c.isMember("cuts")) {
      const auto& cuts = c["cuts"];
      if (!cuts.isObject() || !cuts["buffer"].isString()) Bad(path, "\"cuts\" needs a \"buffer\"");
      command.cutsBuffer = cuts["buffer"].asString();
      command.cutCount = IntMember(cuts, "count", 1, path);
      if (command.cutCount < 1) Bad(path, "\"cuts\" needs a count above 0");
    }
    // A "code" is sent even beside "until", "lock" or "cuts". Without a code, one of these three
    // turns sending off; an entry with none of them, such as {"delay_ms": 5}, sends code 0.
    command.send = c.isMember("code") || !(c.isMember("until") || c.isMember("lock") || c.isMember("cuts"));
    s.commands.push_back(command);
  }
  return s;
}
