#pragma once
// Named shared memory in numbered blocks (from 1) of numbered items (from 1),
// over the process-shared MultiIPCBuffer. The owner writes under the
// exclusive lock, readers read under the shared lock; every call but the
// constructor, Lock, Unlock, HasBlocks and Exists expects the lock held.
//
// Block numbers outside 1..count raise std::out_of_range("IPCBuffer: Invalid
// block index"). Item numbers and offsets are checked against the block
// too (std::out_of_range), so a damaged peer cannot make us copy outside the
// mapped segment.
#include <cstdint>
#include <string>

#include "core/CKVETime.h"
#include "core/MultiIPCBuffer.h"
#include "platform/NamedEvent.h"
#include "platform/SystemTime.h"

class CIpcBlockBuffer {
 public:
  // Mode 1 makes the owner; any other mode a reader.
  CIpcBlockBuffer(const std::string& name, int mode);
  ~CIpcBlockBuffer();
  CIpcBlockBuffer(const CIpcBlockBuffer&) = delete;
  CIpcBlockBuffer& operator=(const CIpcBlockBuffer&) = delete;

  bool Lock();
  bool Unlock();
  bool HasBlocks();
  bool IsOwner() const { return m_owner; }
  const std::string& GetName() const { return m_name; }

  int ReadItem(int block, int item, void* destination);
  int WriteItem(int block, int item, const void* source);
  void WriteSizedItem(int block, int item, const void* source, std::uint32_t length);
  int GetItemCount(int block);
  int GetBlockDataSize(int block);
  int ReadBlock(int block, void* destination);
  int WriteBlock(int block, const void* source, std::uint32_t length);
  int WriteBlockAt(int block, std::uint32_t offset, const void* source, std::uint32_t length);
  int AddBlocks(int count, const std::int32_t* ids, const std::uint32_t* sizes,
                const std::uint32_t* itemSizes);
  int RemoveBlocksFrom(int block);
  int ClearBlocks();
  int GetBlockTime(int block, SYSTEMTIME& time);
  CKVETime GetBlockTime(int block);
  int SetBlockTime(int block, const SYSTEMTIME& time);
  int SetBlockTimeNow(int block);
  int GetBufferTime(SYSTEMTIME& time);
  CKVETime GetBufferTime();

  // Whether a buffer of the name has blocks; a name nobody made stays so.
  static bool Exists(const std::string& name);
  // Whether a buffer of the name was made, with blocks or not. Asks
  // without making it: a reader opens only a buffer that is there, as
  // buffers outlive their users here and one a reader made would stay.
  static bool IsPresent(const std::string& name);
  static int CopyBytes(void* destination, const void* source, std::uint32_t length);

  // The underlying buffer, for what this class does not wrap (0-based).
  Kve::MultiIPCBuffer& Buffer() { return m_buffer; }

 private:
  std::uint32_t Index(int block) const;
  void CheckRange(int block, std::uint64_t offset, std::uint64_t length) const;

  bool m_owner;
  std::string m_name;
  Kve::MultiIPCBuffer m_buffer;
};

// The named manual-reset event that goes with these buffers.
class CIpcEvent {
 public:
  explicit CIpcEvent(const std::string& name);
  ~CIpcEvent();
  CIpcEvent(const CIpcEvent&) = delete;
  CIpcEvent& operator=(const CIpcEvent&) = delete;

  const std::string& GetName() const { return m_name; }
  // Null when the event could not be made.
  Kve::Platform::NamedEvent* m_hEvent = nullptr;

 private:
  std::string m_name;
};
