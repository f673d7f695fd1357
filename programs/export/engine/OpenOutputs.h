#pragma once
// The run's open output files, keyed by path.
//
// Overwrite-mode outputs are written aside (an unnamed file in the same
// folder, else a hidden one) and renamed over the old file only when
// closed, after a sync: an interrupted or failed run leaves the old file as
// it was, and a killed one leaves no unnamed file behind. Append-mode
// outputs are appended in place; a failed write cuts the file back to its
// length at opening, so the old bytes stay an exact prefix, and removes a
// file the run created. Every file is
// held under an exclusive advisory lock (flock) while it is open, so two
// writers never interleave records.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct OpenOutput {
  std::string path;         // the output's name as the disk names it (UTF-8)
  std::string diskPath;     // the same name on the disk (UTF-8)
  std::string writePath;    // where the bytes go until closing; empty while unnamed
  int fd = -1;
  bool aside = false;
  bool created = false;     // append mode: the file did not exist before
  bool failed = false;
  std::uint64_t startLength = 0;  // append mode: the length found at opening
  std::uint64_t bytes = 0;        // counted since opening
  std::int32_t lines = 0;
  std::int64_t kmlNameAt = -1;    // file offset of the KML name field
  std::string pending;            // written in blocks
  std::uint64_t unsynced = 0;     // written since the disk was last given them
};

class OpenOutputMap {
 public:
  ~OpenOutputMap() { CloseAll(); }

  // Opens (or finds) the output; null with the reason in `error` when the
  // file cannot be opened.
  OpenOutput* Open(const std::string& path, bool overwrite, std::string& error);
  OpenOutput* Find(const std::string& path);
  bool Contains(const std::string& path) { return Find(path) != nullptr; }
  // Queues the text; false (and the output marked failed) on a write error.
  bool Write(OpenOutput& output, const std::string& text, std::string& error);
  // Overwrites bytes at a file offset (the KML name field).
  bool Patch(OpenOutput& output, std::int64_t offset, const std::string& text, std::string& error);
  // Flushes, syncs and closes; an aside file replaces the output. False with
  // the reason when that fails (the old file then stays).
  bool Close(const std::string& path, std::string& error);
  // Closes every output; the first failure's reason goes to `error`.
  bool CloseAll(std::string* error = nullptr);
  // Drops every output without publishing it (aside files are removed).
  void Abandon();
  // The outputs by path; the map itself stays the map's (the output found
  // last is kept by its entry).
  const std::map<std::string, std::unique_ptr<OpenOutput>>& Entries() const { return m_map; }

 private:
  bool Flush(OpenOutput& output, std::string& error);
  bool CloseOne(OpenOutput& output, std::string& error);

  std::map<std::string, std::unique_ptr<OpenOutput>> m_map;
  // The entry of the output found last: a run's records mostly go to one
  // file, looked up twice each.
  const std::map<std::string, std::unique_ptr<OpenOutput>>::value_type* m_last = nullptr;
};
