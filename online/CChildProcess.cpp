/*
 * Links a controller process with the child it starts, through named events and one named settings
 * buffer. LaunchChild makes these objects before StartChild spawns the program, and the child
 * opens them by the prefix handed over in its environment. Each event is set by one side and
 * waited on and reset by the other; MaySet decides which from the kEvents table. Commands travel
 * as a record in the settings buffer, under its lock.
 */
#include "online/CChildProcess.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/CKVERedirecter.h"
#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/ProcessSpawn.h"
#include "surveydb/DefinitionList.h"

extern char** environ;

namespace {

struct EventInfo {
  const char* suffix;
  const char* name;
  bool setByChild;
};

// Indexed by event number, so the rows must keep the order of the EVT_ constants. Only
// EVT_NEW_SETTINGS is set by the controller.
constexpr EventInfo kEvents[CChildProcess::kEventCount] = {
    {"_UPDATE_READY", "EVT_UPDATE_READY", true}, {"_TRIGGER_DSP", "EVT_TRIGGER_DSP", true},
    {"_NEW_SETTINGS", "EVT_NEW_SETTINGS", false}, {"_SETTINGS_READ", "EVT_SETTINGS_READ", true},
    {"_CLOSE", "EVT_CLOSE", true},               {"_FIX_READY", "EVT_FIX_READY", true},
};

// Indexed by command code. CommandName uses CMD_DEVICE_SETTINGS as its upper bound, so that has to
// stay the code of the last entry.
constexpr const char* kCommandNames[] = {
    "CMD_INIT",      "CMD_PLAY",       "CMD_TRIGGER",    "CMD_RESET",  "CMD_SETTINGS",
    "CMD_STOP",      "CMD_PAUSE",      "CMD_EXIT",       "CMD_RES_UPDATE", "CMD_RAW_UPDATE",
    "CMD_RECORD",    "CMD_FIX_UPDATE", "CMD_SPLIT",      "CMD_HEARTBEAT", "CMD_DEVICE_SETTINGS",
};

bool ValidIndex(int index) { return index >= 0 && index < CChildProcess::kEventCount; }

// The caller's environment without "Prefix", and the child's with it: the
// controller's own environment is never changed.
std::vector<std::string> ChildEnvironment(const std::string& prefix) {
  std::vector<std::string> environment;
  // An inherited Prefix is left out so that the child sees one entry, not also the one this
  // process was started with.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "Prefix=", 7) != 0) environment.emplace_back(*e);
  environment.push_back("Prefix=" + prefix);
  return environment;
}

// The process id at the head of a prefix made by MakePrefix; 0 when it
// has none.
pid_t ControllerOfPrefix(const std::string& prefix) {
  if (prefix.size() < 9 || prefix[8] != '_') return 0;
  std::uint32_t id = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = prefix[static_cast<std::size_t>(i)];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return 0;
    id = id * 16 + static_cast<std::uint32_t>(digit);
  }
  // A larger id would turn negative as a pid_t.
  return id > 0x7FFFFFFFu ? 0 : static_cast<pid_t>(id);
}

}  // namespace

CChildProcess::CChildProcess() = default;

CChildProcess::CChildProcess(const std::string& prefix) : m_prefix(prefix) {
  OpenEvents();
  m_settingsBuffer = std::make_unique<CIpcBlockBuffer>(m_prefix + "_SETTINGS", 0);
  m_started = 1;
  // The prefix carries the controller's process id: when that is our
  // parent, a new parent later means the controller is gone.
  const pid_t named = ControllerOfPrefix(prefix);
  if (named > 1 && named == ::getppid()) m_controller = named;
}

// When a parent ends, the system gives its child another parent, so getppid changes. Without a
// recorded controller the answer is false, which does not prove that one is running.
bool CChildProcess::ControllerGone() const { return m_controller > 0 && ::getppid() != m_controller; }

CChildProcess::~CChildProcess() {
  if (!m_isController) return;
  // Collect a child that has ended so it leaves no zombie; a running one
  // is left alone.
  bool childEnded = m_processHandle <= 0;
  // WNOHANG makes waitpid answer 0 at once for a running child, and ECHILD means there is nothing
  // left to collect. A child that never started already counts as ended, so its objects are
  // removed too.
  if (m_processHandle > 0) {
    const pid_t collected = ::waitpid(m_processHandle, nullptr, WNOHANG);
    childEnded = collected == m_processHandle || (collected < 0 && errno == ECHILD);
  }
  // Named objects here outlive every process until removed: left behind,
  // they fill /dev/shm, and a later controller with the same process id
  // would meet this link's stale objects. A child still running may open
  // them again by name, so its link goes when this process exits.
  if (childEnded) Kve::Platform::RemoveIpcObjectsWithPrefix(m_prefix + "_");
}

void CChildProcess::OpenEvents() {
  for (int i = 0; i < kEventCount; ++i)
    m_events[static_cast<std::size_t>(i)] = std::make_unique<CIpcEvent>(m_prefix + kEvents[i].suffix);
}

// The id is padded to eight upper-case digits because ControllerOfPrefix accepts no others and
// expects the underscore at index 8: process 1234 and link 3 give "000004D2_0003".
std::string CChildProcess::MakePrefix(std::uint32_t processId, std::int32_t linkNumber) {
  char text[32];
  std::snprintf(text, sizeof text, "%08X_%04d", processId, linkNumber);
  return text;
}

const char* CChildProcess::EventSuffix(int index) { return ValidIndex(index) ? kEvents[index].suffix : ""; }

std::unique_ptr<CChildProcess> CChildProcess::LaunchChild(const std::string& commandLine,
                                                          std::uint32_t processId, std::int32_t linkNumber,
                                                          std::uint16_t /*showWindow*/) {
  std::unique_ptr<CChildProcess> link(new CChildProcess());
  link->m_commandLine = commandLine;
  link->m_isController = 1;
  link->m_prefix = MakePrefix(processId, linkNumber);
  // Registered before the first object is made, and needed where the destructor leaves the objects
  // of a running child.
  Kve::Platform::RemoveIpcObjectAtExit(link->m_prefix + "_", true);
  link->m_settingsBuffer = std::make_unique<CIpcBlockBuffer>(link->m_prefix + "_SETTINGS", 1);
  link->OpenEvents();
  // The process the prefix is named after must exist.
  if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH) return link;
  link->StartChild();
  return link;
}

bool CChildProcess::StartChild() {
  Kve::Platform::SpawnOptions options;
  options.arguments = CKVERedirecter::SplitCommandLine(m_commandLine);
  if (options.arguments.empty()) return false;
  const std::vector<std::string> environment = ChildEnvironment(m_prefix);
  // options holds only a pointer, so the vector has to live until SpawnProcess returns.
  options.environment = &environment;
  const pid_t pid = Kve::Platform::SpawnProcess(options.arguments.front(), options);
  if (pid <= 0) {
    std::fprintf(stderr, "CChildProcess: cannot start %s: %s\n", m_commandLine.c_str(), std::strerror(errno));
    m_processId = m_processHandle = 0;
    m_started = 0;
    return false;
  }
  m_processId = m_processHandle = pid;
  m_started = 1;
  return true;
}

bool CChildProcess::MaySet(int index) const {
  // The two sides get opposite answers: for EVT_CLOSE setByChild is true, so the comparison holds
  // only where m_isController is 0.
  return ValidIndex(index) && kEvents[index].setByChild == (m_isController == 0);
}

bool CChildProcess::Signal(int index) {
  if (!MaySet(index)) return false;
  auto* event = m_events[static_cast<std::size_t>(index)].get();
  if (!event || !event->m_hEvent) return false;
  event->m_hEvent->Set();
  sched_yield();
  return true;
}

bool CChildProcess::Reset(int index) {
  auto* handle = GetEventHandle(index);
  if (!handle) return false;
  handle->Reset();
  return true;
}

// A timeout is a successful call with result kWaitTimeout. False means that this side sets the
// event itself or has no handle, and result is then left alone.
bool CChildProcess::Wait(int index, int milliseconds, std::uint32_t& result) {
  if (!ValidIndex(index)) throw std::invalid_argument("CChildProcess::Wait: invalid event index");
  auto* handle = GetEventHandle(index);
  if (!handle) return false;
  result = handle->Wait(milliseconds) ? kWaitSignalled : kWaitTimeout;
  return true;
}

bool CChildProcess::IsSignalled(int index, int milliseconds) {
  std::uint32_t result = kWaitTimeout;
  return Wait(index, milliseconds, result) && result == kWaitSignalled;
}

Kve::Platform::NamedEvent* CChildProcess::GetEventHandle(int index) {
  // Whoever may not set an event is the one that resets and waits on it.
  if (!ValidIndex(index) || MaySet(index)) return nullptr;
  auto* event = m_events[static_cast<std::size_t>(index)].get();
  return event ? event->m_hEvent : nullptr;
}

// A missing buffer, a failed lock and a failed read all give CMD_UNDEFINED. The exception is
// caught before Unlock so that a failed read still gives the lock back.
std::int32_t CChildProcess::GetCommand() {
  if (!m_settingsBuffer || !m_settingsBuffer->Lock()) return CMD_UNDEFINED;
  std::uint8_t record[kCommandRecordSize] = {};
  std::int32_t code = CMD_UNDEFINED;
  try {
    IpcReadItem(*m_settingsBuffer, 1, 1, record, sizeof record);
    std::memcpy(&code, record, sizeof code);
  } catch (const std::exception&) {
    code = CMD_UNDEFINED;  // no command block yet
  }
  m_settingsBuffer->Unlock();
  return code;
}

bool CChildProcess::SendCommand(std::int32_t code) {
  if (!m_isController || !m_settingsBuffer || !m_settingsBuffer->Lock()) return false;
  bool written = true;
  try {
    // The block is added with the first command. Later ones go to the same item, so a command the
    // child has not read yet is replaced.
    if (m_settingsBuffer->Buffer().GetBlockCount() == 0) {
      const std::int32_t id = 1;
      const std::uint32_t size = kCommandRecordSize;
      m_settingsBuffer->AddBlocks(1, &id, &size, &size);
    }
    std::uint8_t record[kCommandRecordSize] = {};
    std::memcpy(record, &code, sizeof code);
    IpcWriteItem(*m_settingsBuffer, 1, 1, record, sizeof record);
  } catch (const std::exception&) {
    written = false;
  }
  m_settingsBuffer->Unlock();
  return written;
}

bool CChildProcess::PostSettingsAndWait(int milliseconds) {
  if (!m_isController) return false;
  // The order matters: an acknowledgement left by an earlier call that timed out would end this
  // wait at once, and a reset after the signal could wipe out the child's new one.
  Reset(EVT_SETTINGS_READ);
  Signal(EVT_NEW_SETTINGS);
  if (!IsSignalled(EVT_SETTINGS_READ, milliseconds)) return false;
  Reset(EVT_SETTINGS_READ);
  return true;
}

// Only sends the signal; the ended child is collected later, by the destructor.
bool CChildProcess::Terminate() {
  if (!m_isController || m_processHandle <= 0) return false;
  return ::kill(m_processHandle, SIGKILL) == 0;
}

std::string CChildProcess::EventName(int index) { return ValidIndex(index) ? kEvents[index].name : "EVT unknown"; }

std::string CChildProcess::CommandName(std::int32_t code) {
  if (code == CMD_UNDEFINED) return "CMD_UNDEFINED";
  if (code >= 0 && code <= CMD_DEVICE_SETTINGS) return kCommandNames[code];
  return "CMD unknown";
}
