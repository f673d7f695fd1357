#pragma once
// Record chains (raw data in a survey database, events in a results file)
// end at a zero or -1 link. A link that points backwards or out of its
// block, or a record that cannot be read, cuts the chain short: the export
// of that stream ends early. Each cut is told once, with the file and the
// block, however many searches run into it.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

class ChainCutLog {
 public:
  using Sink = std::function<void(const std::string& message)>;
  void SetSink(Sink sink) { m_sink = std::move(sink); }
  // A new file: its cuts are told anew.
  void Clear() { m_told.clear(); }
  // The record at `offset` of block `block` links on to `link`, which the
  // chain cannot follow.
  void Cut(const std::string& path, std::int32_t block, std::int64_t offset, std::int64_t link);
  // The record at `offset` of block `block` has no valid time.
  void InvalidTime(const std::string& path, std::int32_t block, std::int64_t offset);

 private:
  void Tell(std::int32_t block, std::int64_t offset, const std::string& message);

  Sink m_sink;
  std::set<std::pair<std::int32_t, std::int64_t>> m_told;
};
