#pragma once
// Read access to the raw data block (block 7) of a survey database file,
// shared by the observation scan and the raw-observation map.
//
// Records of one source form a chain: each starts with the 32-bit offset of
// the next (from the block's first payload byte; -1 or 0 end the chain).
// A link is followed only when it points forward, inside the block, with
// room for a whole record; anything else is damage and ends the chain, so a
// looping or truncated file can neither hang the export nor read garbage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "programs/export/engine/ChainCutLog.h"
#include "core/ReadAheadWindow.h"
#include "surveydb/CKVEFile.h"

class RawDataBlock {
 public:
  // Opens the database read-only and finds block 7; false (with the reason
  // in GetLastError()) when the file cannot be opened or has no raw data.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file.IsOpen() && m_dataStart != 0; }
  // A number of this opening of the file, never that of another.
  std::uint64_t Opening() const { return m_opening; }
  const std::string& GetPath() const { return m_path; }
  const std::string& GetLastError() const { return m_error; }
  // Whether the last Open failed on the file itself (not on its contents).
  bool FileFailed() const { return m_fileFailed; }
  // Hands GetLastError() to the read-error sink.
  void TellLastError() const {
    if (m_onReadError) m_onReadError(m_error);
  }
  std::uint64_t GetDataStart() const { return m_dataStart; }
  std::uint64_t GetBlockSize() const { return m_blockSize; }

  // Told "Unable to read from database <path>" when a read fails in the
  // middle of a search; the file is closed then, so each failing search
  // tells it once and the reads after it find nothing.
  using ReadErrorSink = std::function<void(const std::string& message)>;
  void SetReadErrorSink(ReadErrorSink sink) { m_onReadError = std::move(sink); }

  // Reads `size` bytes of the record at `offset` through the stream's
  // window; false when the record does not lie wholly inside the block or
  // the read fails. The block was checked against the file's length when
  // opened, so a short read is a file that shrank under the reader: a read
  // error like any other.
  bool ReadRecord(ReadAheadWindow& window, std::int64_t offset, std::size_t size, std::vector<std::uint8_t>& out);
  // The same bytes in place where a pooled window holds them all, valid
  // until the next read of the block; null otherwise (ReadRecord reads
  // them then). A walk that only looks at a record needs no copy of it.
  const std::uint8_t* Peek(std::int64_t offset, std::size_t size);
  // The windows of the block's streams (borrowed until ForgetWindows or
  // RemoveWindow), together with one of the block's own: a pool that every
  // stream's reads look into first. The streams of a run move side by side
  // through the file, so each part of it is then read once. A read that no
  // window holds fills the one used longest ago: a stream that moves on
  // leaves its window to another stream still reading from it, where
  // filling the stream's own threw that part away and had it read again.
  void AddWindow(ReadAheadWindow* window) { m_windows.push_back({window, 0}); }
  void ForgetWindows() { m_windows.clear(); }
  void RemoveWindow(const ReadAheadWindow* window) {
    std::erase_if(m_windows, [window](const Pooled& p) { return p.window == window; });
  }
  // Whether `link` may follow the record at `current` of `size` bytes.
  bool IsForwardLink(std::int64_t current, std::int64_t link, std::size_t size) const;
  // Whether the chain goes on from the record at `current` to `link`. A
  // link that is neither an end (0, -1) nor a forward link is a cut, told
  // once through Cuts().
  bool FollowLink(std::int64_t current, std::int64_t link, std::size_t size);
  // The same check for a link kept to be followed by a later search.
  void CheckLink(std::int64_t current, std::int64_t link, std::size_t size) { FollowLink(current, link, size); }
  // Tells that the record at `offset` has no valid time and ends its chain.
  void TimeCut(std::int64_t offset) { m_cuts.InvalidTime(m_path, kBlockId, offset); }
  ChainCutLog& Cuts() { return m_cuts; }
  bool HasRoom(std::int64_t offset, std::size_t size) const;

 private:
  void ReadFailed(const std::string& reason);

  static constexpr std::int32_t kBlockId = 7;

  CKVEFile m_file;
  ChainCutLog m_cuts;
  ReadErrorSink m_onReadError;
  std::string m_path;
  std::string m_error;
  std::uint64_t m_dataStart = 0;
  std::uint64_t m_blockSize = 0;
  std::uint64_t m_opening = 0;
  bool m_fileFailed = false;
  struct Pooled {
    ReadAheadWindow* window;
    std::uint64_t used;  // the read that used it last
  };
  ReadAheadWindow* LeastRecentlyUsed(ReadAheadWindow& own);
  // The bytes at `position` from the pooled window that holds them, marked
  // used by the read `read`; null when none holds them.
  const std::uint8_t* HeldInPool(std::uint64_t position, std::size_t size, std::uint64_t read);
  bool ReadAcross(std::uint64_t position, std::size_t size, std::uint8_t* out);
  std::vector<Pooled> m_windows;
  ReadAheadWindow m_spare;
  std::uint64_t m_reads = 0;
};

std::int32_t LinkOfRecord(const std::uint8_t* record, std::size_t size);
inline std::int32_t LinkOfRecord(const std::vector<std::uint8_t>& record) {
  return LinkOfRecord(record.data(), record.size());
}
