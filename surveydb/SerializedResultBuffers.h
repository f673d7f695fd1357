#pragma once
// Named result buffers: one serialised object in block 1 of a named block
// buffer. The writer (owner) serialises the whole object, copies the bytes
// into the block under the exclusive lock and stamps the block with the
// result's time; a reader copies the bytes out under the shared lock, learns
// from the buffer's change counter whether anything was published since its
// last read, and deserialises outside the lock.
//
// The block's item size is the published length and its valid item count 1
// (CSerializedIpcBuffer, CTideResultsBuffer); the anchor and pipe buffers keep
// an item size of 1000 and readers take the whole block. The published
// length comes from another process, so readers check it against the block
// before copying.
//
// A reader opens only a buffer that a writer made: Open on a name nobody
// made fails and makes nothing, since named objects outlive the processes
// here and a buffer a reader made would stay behind after it. A writer
// that comes later is found by a later Open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "session/AdcpRecords.h"

class CIpcBlockBuffer;

namespace Kve::Monitor {
class CMonitorResultsCollection;
class CMonitorSettingsCollection;
}  // namespace Kve::Monitor
namespace Kve::Tides {
class CTideSettingsContainer;
}
namespace Kve::Anchor {
class AnchorHandlingResults;
}
namespace Kve::Pipe {
class PipeHandlingResults;
}

class CSerializedIpcBuffer {
 public:
  enum State { kClosed = 1, kReading = 2, kWriting = 3 };

  // The four buffers of this kind, with their fixed names and block ids.
  static CSerializedIpcBuffer AdcpResults() { return {"ADCP_RESULTS_BUFFER", 124}; }
  static CSerializedIpcBuffer MonitorResults() { return {"MONITOR_RESULTS_BUFFER", 126}; }
  static CSerializedIpcBuffer MonitorSettings() { return {"MONITOR_SETTINGS_BUFFER", 127}; }
  static CSerializedIpcBuffer TideSettings() { return {"TIDE_SETTINGS_BUFFER", 130}; }

  CSerializedIpcBuffer(std::string name, std::int32_t blockId);
  CSerializedIpcBuffer(CSerializedIpcBuffer&&) noexcept;
  ~CSerializedIpcBuffer();

  bool Create();
  bool Open();
  void Close();

  bool Write(const Kve::Adcp::AdcpResultsMap& results, const CKVETime& time);
  bool Write(const Kve::Monitor::CMonitorResultsCollection& results, const CKVETime& time);
  bool Write(const Kve::Monitor::CMonitorSettingsCollection& settings, const CKVETime& time);
  bool Write(const Kve::Tides::CTideSettingsContainer& settings, const CKVETime& time);
  bool WriteBytes(const std::vector<char>& bytes, const CKVETime& time);

  bool Read(Kve::Adcp::AdcpResultsMap& results, bool& changed);
  bool Read(Kve::Monitor::CMonitorResultsCollection& results, bool& changed);
  bool Read(Kve::Monitor::CMonitorSettingsCollection& settings, bool& changed);
  bool Read(Kve::Tides::CTideSettingsContainer& settings, bool& changed);
  bool HasChanged();

  // Without lock or state test; the caller holds the lock.
  bool WriteBlockBytes(int block);
  bool ReadBlockBytes(int block);

  int GetState() const { return m_state; }
  const std::string& GetName() const { return m_name; }
  std::int32_t GetBlockId() const { return m_blockId; }
  const std::vector<char>& Bytes() const { return m_bytes; }

 private:
  bool Publish(const CKVETime& time);

  int m_state = kClosed;
  std::string m_name;
  std::int32_t m_blockId;
  std::unique_ptr<CIpcBlockBuffer> m_buffer;
  std::vector<char> m_bytes;
  std::int32_t m_lastChange = 0;
};

// The anchor and pipe buffers: block id 118 of 1000 bytes whose item size
// stays 1000; readers copy the whole block.
class CHandlingResultBuffer {
 public:
  enum State { kClosed = 1, kReading = 2, kWriting = 3 };
  static constexpr std::int32_t kBlockId = 118;
  static constexpr std::uint32_t kBlockSize = 1000;

  explicit CHandlingResultBuffer(std::string name);
  virtual ~CHandlingResultBuffer();

  bool Create();
  bool Open();
  void Close();
  bool WriteBytes(const std::vector<char>& bytes, const CKVETime& time);
  bool HasChanged();
  bool WriteBlockBytes(int block);
  int GetState() const { return m_state; }

 protected:
  // Serialisation errors of the writer reach the caller.
  template <typename T>
  bool WriteObject(const T& object, const CKVETime& time);
  template <typename T>
  bool ReadObject(T& object, bool& changed);

 private:
  bool Publish(const CKVETime& time);
  bool CopyOut(bool& changed);

  int m_state = kClosed;
  std::string m_name;
  std::unique_ptr<CIpcBlockBuffer> m_buffer;
  std::int32_t m_lastChange = 0;
  std::vector<char> m_bytes;
};

class CAnchorResultBuffer : public CHandlingResultBuffer {
 public:
  explicit CAnchorResultBuffer(std::string name = "ANCHOR_RES_BUFFER")
      : CHandlingResultBuffer(std::move(name)) {}
  bool Write(const Kve::Anchor::AnchorHandlingResults& results, const CKVETime& time);
  bool Read(Kve::Anchor::AnchorHandlingResults& results, bool& changed);
};

class CPipeResultBuffer : public CHandlingResultBuffer {
 public:
  explicit CPipeResultBuffer(std::string name = "PIPE_RES_BUFFER")
      : CHandlingResultBuffer(std::move(name)) {}
  bool Write(const Kve::Pipe::PipeHandlingResults& results, const CKVETime& time);
  bool Read(Kve::Pipe::PipeHandlingResults& results, bool& changed);
};

// Raw bytes of the tide result containers, serialised by the caller.
class CTideResultsBuffer {
 public:
  enum State { kClosed = 1, kReading = 2, kWriting = 3 };
  static constexpr const char* kStrategyResultsName = "TIDE_STRATEGY_RESULTS_BUFFER";
  static constexpr const char* kSourceResultsName = "TIDE_SOURCE_RESULTS_BUFFER";

  CTideResultsBuffer();
  ~CTideResultsBuffer();

  bool Create(const std::string& name, std::int32_t blockId);
  bool Open(const std::string& name);
  void Close();
  bool Write(const std::vector<char>& bytes, const CKVETime& time);
  bool Read(std::vector<char>& bytes, bool& changed);
  bool HasChanged();

  bool CreateStrategyResults() { return Create(kStrategyResultsName, 129); }
  bool OpenStrategyResults() { return Open(kStrategyResultsName); }
  bool CreateSourceResults() { return Create(kSourceResultsName, 131); }
  bool OpenSourceResults() { return Open(kSourceResultsName); }

  int GetState() const { return m_state; }

 private:
  int m_block = 1;
  int m_state = kClosed;
  std::unique_ptr<CIpcBlockBuffer> m_buffer;
  std::int32_t m_lastChange = 0;
};
