#pragma once
// The link between an online program and the controller that started it:
// six named manual-reset events and the "_SETTINGS" block buffer whose
// block 1 item 1 carries the current 40-byte command record. One class
// serves both ends; an operation called on the wrong side does nothing and
// answers false or null.
//
// Command record (block 1, item 1):
//   0  int32 command code (little-endian)
//   4  36 zero bytes
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "surveydb/CIpcBlockBuffer.h"

namespace Kve::Platform { class NamedEvent; }

enum ChildCommand : std::int32_t {
  CMD_UNDEFINED = -1,
  CMD_INIT = 0,
  CMD_PLAY,
  CMD_TRIGGER,
  CMD_RESET,
  CMD_SETTINGS,
  CMD_STOP,
  CMD_PAUSE,
  CMD_EXIT,
  CMD_RES_UPDATE,
  CMD_RAW_UPDATE,
  CMD_RECORD,
  CMD_FIX_UPDATE,
  CMD_SPLIT,
  CMD_HEARTBEAT,
  CMD_DEVICE_SETTINGS
};

enum ChildEvent : int {
  EVT_UPDATE_READY = 0,
  EVT_TRIGGER_DSP,
  EVT_NEW_SETTINGS,
  EVT_SETTINGS_READ,
  EVT_CLOSE,
  EVT_FIX_READY
};

class CChildProcess {
 public:
  static constexpr int kEventCount = 6;
  static constexpr std::size_t kCommandRecordSize = 40;
  // Wait results, as the system's wait function gives them.
  static constexpr std::uint32_t kWaitSignalled = 0;
  static constexpr std::uint32_t kWaitTimeout = 258;

  // Without buffer and events; no program uses it.
  CChildProcess();
  // Child side: opens the events and the "_SETTINGS" buffer of `prefix`.
  explicit CChildProcess(const std::string& prefix);
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // Controller side: creates the link named "%08X_%04d" from `processId`
  // and `linkNumber` and starts `commandLine` (split into arguments, no
  // shell) with "Prefix" in the child's environment only. `showWindow`
  // has no meaning here.
  static std::unique_ptr<CChildProcess> LaunchChild(const std::string& commandLine,
                                                    std::uint32_t processId, std::int32_t linkNumber,
                                                    std::uint16_t showWindow = 0);

  bool Signal(int index);
  bool Reset(int index);
  // std::invalid_argument for an index outside 0..5.
  bool Wait(int index, int milliseconds, std::uint32_t& result);
  bool IsSignalled(int index, int milliseconds);
  Kve::Platform::NamedEvent* GetEventHandle(int index);

  // The command code; CMD_UNDEFINED when the buffer cannot be locked or
  // holds no command block.
  std::int32_t GetCommand();
  bool SendCommand(std::int32_t code);
  bool PostSettingsAndWait(int milliseconds);
  bool Terminate();

  pid_t GetProcessId() const { return m_isController ? m_processId : 0; }
  pid_t GetProcessHandle() const { return m_isController ? m_processHandle : 0; }
  pid_t OpenChildProcess() const { return m_isController ? m_processHandle : 0; }
  // There are no top-level windows to walk here.
  void* FindMainWindow() const { return nullptr; }

  // Child side: true once the controller that started this process has
  // ended, killed or not (the process then has another parent). A link
  // whose prefix does not name this process's parent never reports it.
  bool ControllerGone() const;

  const std::string& GetPrefix() const { return m_prefix; }
  bool IsController() const { return m_isController != 0; }
  bool IsStarted() const { return m_started != 0; }
  CIpcBlockBuffer* GetSettingsBuffer() { return m_settingsBuffer.get(); }

  static std::string EventName(int index);
  static std::string CommandName(std::int32_t code);
  static std::string MakePrefix(std::uint32_t processId, std::int32_t linkNumber);
  static const char* EventSuffix(int index);

 private:
  bool MaySet(int index) const;
  void OpenEvents();
  bool StartChild();

  std::unique_ptr<CIpcBlockBuffer> m_settingsBuffer;
  std::array<std::unique_ptr<CIpcEvent>, kEventCount> m_events;
  std::string m_commandLine;
  std::string m_prefix;
  std::int32_t m_isController = 0;
  pid_t m_processId = 0;
  pid_t m_processHandle = 0;
  pid_t m_controller = 0;
  std::int32_t m_started = 0;
};
