#pragma once
// Block file: the container of survey databases and results files.
//
//   offset  size  field
//   0       4     block count (int32), unused blocks included
//   4       ...   blocks, back to back:
//                   +0 int32  block id (0 = unused, keeps its bytes)
//                   +4 uint32 payload size
//                   +8 payload
//
// Lookups by id find the first block of that id in file order. A count of
// 10001 or more marks the file as damaged for every lookup, unless the
// blocks it counts fill the file exactly.
//
// Blocks that hold chained raw records (block 7) store 32-bit links relative
// to their first payload byte, with -1 as the end of a chain; such a block
// is therefore never allowed to grow past 2 GiB.
//
// File errors raise CKVEFileException naming the file and the failure.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ReadAheadWindow.h"

class CKVEFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 8-byte header of one block.
struct KveBlockHeader {
  std::int32_t id = 0;
  std::uint32_t size = 0;
};

class CKVEFile : public WindowSource {
 public:
  enum OpenMode {
    modeRead,       // existing file, read only
    modeReadWrite,  // existing file, read and write
    modeCreate,     // new or truncated file, read and write
  };

  CKVEFile() = default;
  virtual ~CKVEFile();
  CKVEFile(const CKVEFile&) = delete;
  CKVEFile& operator=(const CKVEFile&) = delete;

  // Opens the file; false (with GetLastError()) when it cannot be opened.
  // A file opened for reading is noted as read (platform/FileChangeWatch.h):
  // a run that reads a survey can ask at its end whether it changed.
  bool Open(const std::filesystem::path& path, OpenMode mode);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  const std::filesystem::path& GetFilePath() const { return m_path; }
  std::string GetFileTitle() const;
  const std::string& GetLastError() const { return m_lastError; }
  // An exclusive open takes the writer lock every writing program shares
  // (platform/WriterLock.h) until the file is closed; readers take none.
  // Empty when taken, else who holds the file.
  std::string TakeWriterLock();

  // A save changes a file's blocks in several steps; a reader of them
  // holds one of these over its reading and a writer over its steps, so a
  // reader sees the blocks before or after a save, never between (the save
  // lock of platform/WriterLock.h: shared for a file open for reading,
  // exclusive for one open for writing, waiting for the other side). It
  // ends with its scope or with the file's close.
  class SaveSection {
   public:
    explicit SaveSection(CKVEFile& file);
    ~SaveSection();
    SaveSection(const SaveSection&) = delete;
    SaveSection& operator=(const SaveSection&) = delete;

   private:
    CKVEFile& m_file;
    int m_fd;
  };

  // Plain file access at the current position. Read returns the bytes read
  // (fewer at the end of the file); Write writes all or throws.
  std::size_t Read(void* buffer, std::size_t count);
  // Read at `position` (a read-ahead window's source); throws as Read does.
  std::size_t ReadAt(std::uint64_t position, void* out, std::size_t count) override {
    Seek(position);
    return Read(out, count);
  }
  void Write(const void* data, std::size_t count);
  void Seek(std::uint64_t position) { m_pos = position; }
  void SeekRelative(std::int64_t delta);
  std::uint64_t GetPosition() const { return m_pos; }
  std::uint64_t GetLength() const;
  void SetLength(std::uint64_t length);
  // Forces written data to the disk.
  void Flush();
  // Test hook: the n-th following Write fails as a full disk would (n >= 1;
  // 0 switches it off).
  void FailWriteAfter(int n) { m_failWriteAfter = n; }
  // Test hook: the n-th following Read first cuts the file at the path to
  // `length` bytes, as a copy over it or a recorder rewriting it does
  // under a reader (n >= 1; 0 switches it off).
  void CutFileOnRead(int n, std::uint64_t length) {
    m_cutOnRead = n;
    m_cutLength = length;
  }

  // Block navigation (see the layout above).
  std::int32_t ReadBlockCount();
  bool SeekBlock(std::int32_t id);
  bool SeekPastBlock(std::int32_t id);
  bool ReadFirstBlockHeader(KveBlockHeader& header);
  bool ReadNextBlockHeader(KveBlockHeader& header);
  bool SkipBlock();
  bool SeekToEnd();
  bool ReadBlocksAfterEvents(std::vector<std::uint8_t>& bytes);
  bool IsBlockChainComplete();
  // Reads the 8-byte header at the current position; false when short.
  bool ReadBlockHeader(KveBlockHeader& header);
  // Reads `count` bytes of block `block` at the current position, whose
  // size was checked against the file's length: fewer bytes are a file cut
  // under the reader, and throw "the file ended inside block N". A stop
  // request (platform/ProgramStop.h) throws too, so that a long walk of a
  // block ends at once.
  void ReadInBlock(void* buffer, std::size_t count, std::int32_t block);
  template <typename T>
  void ReadValueInBlock(T& value, std::int32_t block) {
    ReadInBlock(&value, sizeof value, block);
  }

  // Block writing.
  std::uint64_t BeginBlock();
  void EndBlock(std::uint64_t payloadStart, std::uint64_t payloadSize, std::int32_t id);
  bool AppendChainedRecord(const void* data, std::uint32_t size, std::int32_t& first,
                           std::int32_t& last, std::uint64_t base);
  bool CopyBlock(CKVEFile* target, std::int32_t id);

  // Maintenance; each keeps the current position.
  void MarkBlocksUnused(std::int32_t id);
  void MarkDefinitionBlocksUnused();
  void RecountBlocks();

  // Text picture of the file's blocks and history.
  void DumpBlockFile(std::vector<std::string>& lines);

  static constexpr std::int32_t kMaxBlocks = 10000;

  // A test's seam: called with the file's path before each Read of any
  // file, so that a test can change the file on disk at a chosen read.
  using ReadObserver = void (*)(const std::filesystem::path& path);
  static void ObserveReads(ReadObserver observer);

  // Typed little-endian helpers for record readers and writers.
  template <typename T>
  bool ReadValue(T& value) {
    return Read(&value, sizeof value) == sizeof value;
  }
  template <typename T>
  void WriteValue(const T& value) {
    Write(&value, sizeof value);
  }

 protected:
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  template <typename Visit>
  void WalkHeaders(Visit visit);
  // Whether `count` whole blocks from offset 4 end exactly at the file's end.
  bool CountedBlocksFillTheFile(std::int32_t count);

  int m_fd = -1;
  bool m_writable = false;
  int m_failWriteAfter = 0;
  // The count and length CountedBlocksFillTheFile found filled.
  std::optional<std::pair<std::int32_t, std::uint64_t>> m_filled;
  int m_cutOnRead = 0;
  std::uint64_t m_cutLength = 0;
  std::uint64_t m_pos = 0;
  std::filesystem::path m_path;
  std::string m_lastError;
};

// Name of a block id ("Unknown block type" outside 0..44).
std::string BlockTypeName(std::int32_t id);
