#include "online/CChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/DefinitionList.h"

namespace {

// Each link of this run gets a link number of its own; its objects are
// removed at the end of the test.
class ChildProcessTest : public ::testing::Test {
 protected:
  std::string NewPrefix(std::uint32_t processId = static_cast<std::uint32_t>(::getpid())) {
    static std::atomic<int> link{100};
    const std::string prefix = CChildProcess::MakePrefix(processId, link++);
    m_prefixes.push_back(prefix);
    return prefix;
  }
  std::unique_ptr<CChildProcess> Controller(std::int32_t link) {
    const auto pid = static_cast<std::uint32_t>(::getpid());
    m_prefixes.push_back(CChildProcess::MakePrefix(pid, link));
    return CChildProcess::LaunchChild("/bin/true", pid, link);
  }
  void TearDown() override {
    for (const auto& p : m_prefixes) Kve::Platform::RemoveIpcObjectsWithPrefix(p);
  }
  std::vector<std::string> m_prefixes;
};

TEST_F(ChildProcessTest, PrefixAndNameTables) {
  EXPECT_EQ(CChildProcess::MakePrefix(0x1A2B, 7), "00001A2B_0007");
  EXPECT_EQ(CChildProcess::MakePrefix(0xABCD, 12345), "0000ABCD_12345");
  EXPECT_EQ(CChildProcess::CommandName(-1), "CMD_UNDEFINED");
  EXPECT_EQ(CChildProcess::CommandName(0), "CMD_INIT");
  EXPECT_EQ(CChildProcess::CommandName(14), "CMD_DEVICE_SETTINGS");
  EXPECT_EQ(CChildProcess::CommandName(15), "CMD unknown");
  EXPECT_EQ(CChildProcess::CommandName(-2), "CMD unknown");
  EXPECT_EQ(CChildProcess::EventName(0), "EVT_UPDATE_READY");
  EXPECT_EQ(CChildProcess::EventName(5), "EVT_FIX_READY");
  EXPECT_EQ(CChildProcess::EventName(6), "EVT unknown");
  EXPECT_EQ(CChildProcess::EventName(-1), "EVT unknown");
}

TEST_F(ChildProcessTest, ChildSideOpensTheSixEventsAndTheSettingsBuffer) {
  m_prefixes.push_back("0000ABCD_0001");
  CChildProcess child("0000ABCD_0001");
  EXPECT_TRUE(child.IsStarted());
  EXPECT_FALSE(child.IsController());
  EXPECT_EQ(child.GetSettingsBuffer()->GetName(), "0000ABCD_0001_SETTINGS");
  const char* suffixes[] = {"_UPDATE_READY", "_TRIGGER_DSP", "_SETTINGS_READ", "_CLOSE", "_FIX_READY"};
  const int indices[] = {0, 1, 3, 4, 5};
  for (int k = 0; k < 5; ++k) {
    Kve::Platform::NamedEvent seen(std::string("0000ABCD_0001") + suffixes[k]);
    EXPECT_FALSE(seen.IsSet());
    EXPECT_TRUE(child.Signal(indices[k])) << suffixes[k];
    EXPECT_TRUE(seen.IsSet()) << suffixes[k];
  }
  Kve::Platform::NamedEvent newSettings("0000ABCD_0001_NEW_SETTINGS");
  newSettings.Set();
  EXPECT_TRUE(child.IsSignalled(EVT_NEW_SETTINGS, 0));
  EXPECT_TRUE(child.Reset(EVT_NEW_SETTINGS));
  EXPECT_FALSE(newSettings.IsSet());
}

TEST_F(ChildProcessTest, LaunchForAMissingProcessKeepsTheLinkButStartsNothing) {
  m_prefixes.push_back("7FFFFFF0_0007");
  // No process has this id (above the kernel's pid limit).
  auto link = CChildProcess::LaunchChild("/bin/true", 0x7FFFFFF0u, 7);
  EXPECT_EQ(link->GetPrefix(), "7FFFFFF0_0007");
  EXPECT_TRUE(link->IsController());
  EXPECT_FALSE(link->IsStarted());
  EXPECT_EQ(link->GetProcessId(), 0);
  EXPECT_FALSE(link->Terminate());
}

TEST_F(ChildProcessTest, CommandRoundTripThroughTheSettingsBuffer) {
  ::setenv("Prefix", "kept", 1);
  auto controller = Controller(7);
  EXPECT_STREQ(std::getenv("Prefix"), "kept");  // the controller's own environment is untouched
  ::unsetenv("Prefix");
  ASSERT_TRUE(controller->IsStarted());
  EXPECT_GT(controller->GetProcessId(), 0);
  CChildProcess child(controller->GetPrefix());
  EXPECT_EQ(child.GetCommand(), CMD_UNDEFINED);  // no command block yet

  ASSERT_TRUE(controller->SendCommand(CMD_DEVICE_SETTINGS));
  EXPECT_EQ(child.GetCommand(), 14);
  CIpcBlockBuffer& buffer = *child.GetSettingsBuffer();
  ASSERT_TRUE(buffer.Lock());
  std::uint8_t record[40];
  std::memset(record, 0xEE, sizeof record);
  IpcReadItem(buffer, 1, 1, record, sizeof record);
  buffer.Unlock();
  EXPECT_EQ(record[0], 14);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(record[i], 0) << i;
  EXPECT_FALSE(child.SendCommand(CMD_EXIT));  // only the controller sends
  EXPECT_EQ(child.GetCommand(), 14);
}

// Named objects outlive their processes here: the controller, which made
// the link, removes it once its child has ended, or a later controller of
// the same process id would meet the stale objects. A child still running
// keeps its link (it may open the objects again by name).
TEST_F(ChildProcessTest, TheControllerRemovesTheLinkOfAnEndedChild) {
  auto ended = Controller(9);
  const std::string endedPrefix = ended->GetPrefix();
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended->GetProcessId()), &info, WEXITED | WNOWAIT), 0);
  ended.reset();
  EXPECT_FALSE(CIpcBlockBuffer::Exists(endedPrefix + "_SETTINGS"));
  for (int i = 0; i < CChildProcess::kEventCount; ++i)
    EXPECT_FALSE(Kve::Platform::RemoveIpcObject(endedPrefix + CChildProcess::EventSuffix(i))) << i;

  const auto pid = static_cast<std::uint32_t>(::getpid());
  m_prefixes.push_back(CChildProcess::MakePrefix(pid, 10));
  auto running = CChildProcess::LaunchChild("/bin/sleep 30", pid, 10);
  const pid_t child = running->GetProcessId();
  const std::string runningPrefix = running->GetPrefix();
  running.reset();
  EXPECT_TRUE(Kve::Platform::RemoveIpcObject(runningPrefix + "_CLOSE"));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(ChildProcessTest, EachSideUsesOnlyItsOwnEvents) {
  auto controller = Controller(8);
  CChildProcess child(controller->GetPrefix());
  EXPECT_FALSE(child.Signal(EVT_NEW_SETTINGS));
  EXPECT_FALSE(controller->Signal(EVT_SETTINGS_READ));
  EXPECT_FALSE(controller->IsSignalled(EVT_SETTINGS_READ, 0));
  std::uint32_t result = 12345;
  EXPECT_FALSE(controller->Wait(EVT_NEW_SETTINGS, 0, result));
  EXPECT_EQ(result, 12345u);
  EXPECT_EQ(controller->GetEventHandle(EVT_NEW_SETTINGS), nullptr);
  EXPECT_NE(child.GetEventHandle(EVT_NEW_SETTINGS), nullptr);
  EXPECT_FALSE(child.Signal(6));
  EXPECT_FALSE(child.Reset(-1));
  EXPECT_EQ(child.GetEventHandle(6), nullptr);
  EXPECT_THROW(child.Wait(6, 0, result), std::invalid_argument);
  EXPECT_FALSE(child.PostSettingsAndWait(0));
  EXPECT_FALSE(child.Terminate());
  EXPECT_EQ(child.FindMainWindow(), nullptr);

  // The full exchange within one process: the child acknowledges.
  EXPECT_TRUE(controller->SendCommand(CMD_PLAY));
  EXPECT_FALSE(controller->PostSettingsAndWait(10));  // nobody acknowledges yet
  EXPECT_TRUE(child.IsSignalled(EVT_NEW_SETTINGS, 0));
  EXPECT_EQ(child.GetCommand(), CMD_PLAY);
  child.Reset(EVT_NEW_SETTINGS);
  child.Signal(EVT_SETTINGS_READ);
  EXPECT_TRUE(controller->IsSignalled(EVT_SETTINGS_READ, 0));
}

TEST_F(ChildProcessTest, AKilledControllerHoldingTheLockDoesNotBlockTheChild) {
  const std::string prefix = NewPrefix();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  KveTest::Child controller([&] {
    auto link = std::make_unique<CChildProcess>();
    CIpcBlockBuffer buffer(prefix + "_SETTINGS", 1);
    buffer.Lock();
    const std::int32_t id = 1;
    const std::uint32_t size = 40;
    buffer.AddBlocks(1, &id, &size, &size);
    buffer.Unlock();
    buffer.Lock();  // held until killed
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  controller.Kill();
  CChildProcess child(prefix);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(child.GetCommand(), 0);  // the block is there, all zero
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RunController(const std::string& scenario, int& exitCode) {
  // Tests run in parallel processes: each scenario logs beside itself.
  const std::string out = scenario + ".log";
  const std::string command = std::string(KVE_TEST_CONTROLLER) + " " + scenario + " > " + out + " 2>&1";
  exitCode = WEXITSTATUS(std::system(command.c_str()));
  return ReadFile(out);
}

std::string WriteScenario(const std::string& name, const std::string& commands, const std::string& transcript,
                          const std::string& firedBuffer, bool history = false) {
  // The process id keeps the scenarios of test runs side by side (two
  // checkouts testing at once) apart.
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path) << "{ \"child\": [\"" << KVE_PROBE_CHILD << "\", \"" << transcript << "\", \"1\", \""
                      << firedBuffer << "\"" << (history ? ", \"history\"" : "") << "],\n  \"link\": 1,\n"
                      << (history ? "  \"history\": [ {\"name\": \"A\", \"second\": \"B\", \"attribute\": 7, "
                                    "\"runs\": [1, 2]},\n    {\"name\": \"L\", \"second\": \"F\", \"attribute\": 8, "
                                    "\"runs\": [4, 1]} ],\n"
                                  : "")
                      << "  \"settings_blocks\": [ {\"id\": 2, \"size\": 64, \"item_size\": 16} ],\n"
                      << "  \"fired_events\": { \"buffer\": \"" << firedBuffer << "\", \"capacity\": 4,\n"
                      << "    \"events\": [ {\"event_id\": 5, \"event_number\": 1, \"comment\": \"abc\"},\n"
                      << "                {\"event_id\": 6, \"event_number\": 2, \"comment\": \"second\"} ] },\n"
                      << "  \"commands\": [" << commands << "] }\n";
  return path;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct RemovedAfterwards {
  explicit RemovedAfterwards(std::string n) : name(std::move(n)) {}
  ~RemovedAfterwards() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
  std::string name;
};

TEST(TestController, DrivesTheProbeChildAndMatchesTheGoldenTranscript) {
  const std::string transcript = ::testing::TempDir() + "probe_transcript_" + std::to_string(getpid()) + ".txt";
  const RemovedAfterwards fired(KveTest::UniqueIpcName("fired"));
  const RemovedAfterwards history("CTRL_SESSIONHISTORY_BUFFER");
  const std::string scenario = WriteScenario(
      "scenario_ok.json",
      "{\"code\": 0}, {\"code\": 4}, {\"code\": 1}, {\"code\": 13, \"delay_ms\": 5}, {\"code\": 14}, {\"code\": 7}",
      transcript, fired.name, true);
  int exitCode = -1;
  const std::string log = RunController(scenario, exitCode);
  EXPECT_EQ(exitCode, 0) << log;
  EXPECT_EQ(ReadFile(transcript), ReadFile(std::string(KVE_TEST_DATA_DIR) + "/probe_transcript.golden"));
  EXPECT_NE(log.find("CMD_DEVICE_SETTINGS acknowledged\n"), std::string::npos) << log;
  EXPECT_NE(log.find("child ended with 0, "), std::string::npos) << log;
}

TEST(TestController, FailsOnAMissedAcknowledgement) {
  // The probe ends at CMD_EXIT; the command after it is never acknowledged.
  const std::string transcript = ::testing::TempDir() + "probe_transcript_missed_" + std::to_string(getpid()) + ".txt";
  const RemovedAfterwards fired(KveTest::UniqueIpcName("fired"));
  const std::string scenario =
      WriteScenario("scenario_missed.json", "{\"code\": 7}, {\"code\": 2, \"timeout_ms\": 200}", transcript, fired.name);
  int exitCode = -1;
  const std::string log = RunController(scenario, exitCode);
  EXPECT_EQ(exitCode, 1) << log;
  EXPECT_NE(log.find("CMD_TRIGGER not acknowledged\n"), std::string::npos) << log;
}

// A step that waits for the program's answer: the heartbeat is sent again
// until the transcript shows three, so exactly three are sent (and a wait
// without a command sends none); an answer
// that never comes fails the run at its alarm, naming the file and the
// text, and the child is ended.
TEST(TestController, WaitsForTheProgramsAnswerAndFailsWithoutOne) {
  const std::string transcript = ::testing::TempDir() + "probe_transcript_until_" + std::to_string(getpid()) + ".txt";
  const RemovedAfterwards fired(KveTest::UniqueIpcName("fired"));
  const std::string until = "\"until\": {\"file\": \"" + transcript + "\", \"text\": \"CMD_HEARTBEAT\", ";
  int exitCode = -1;
  std::string log = RunController(
      WriteScenario("scenario_until.json",
                    "{\"code\": 0}, {\"code\": 13, " + until + "\"count\": 3, \"repeat_ms\": 1}}, {" + until +
                        "\"count\": 3}}, {\"code\": 7}",
                    transcript, fired.name),
      exitCode);
  EXPECT_EQ(exitCode, 0) << log;
  EXPECT_EQ(Occurrences(ReadFile(transcript), "command 13 CMD_HEARTBEAT\n"), 3) << ReadFile(transcript);
  EXPECT_NE(log.find("of 3 sends\n"), std::string::npos) << log;
  // The step without a code sent nothing and only looked.
  EXPECT_NE(log.find("shown "), std::string::npos) << log;

  log = RunController(WriteScenario("scenario_unanswered.json",
                                    "{\"code\": 0}, {\"code\": 13, " + until + "\"count\": 2, \"timeout_ms\": 300}}",
                                    transcript, fired.name),
                      exitCode);
  EXPECT_EQ(exitCode, 1) << log;
  EXPECT_NE(log.find("CMD_HEARTBEAT: no answer in 300 ms after 1 sends: " + transcript +
                     " did not show \"CMD_HEARTBEAT\" 2 times\n"),
            std::string::npos)
      << log;
}

// A child that never answers (a program that opens no link) is described
// in the log before it is ended: its threads with their processor and
// waiting times, and its stacks, so that a run on a loaded machine shows
// whether the child was working, starved or stuck.
TEST(TestController, DescribesAChildThatDoesNotAnswerBeforeEndingIt) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_scenario_silent.json";
  std::ofstream(path) << "{ \"child\": [\"/bin/sleep\", \"600\"],\n"
                         "  \"commands\": [ {\"code\": 0, \"timeout_ms\": 200} ] }\n";
  int exitCode = -1;
  const std::string log = RunController(path, exitCode);
  EXPECT_EQ(exitCode, 1) << log;
  EXPECT_NE(log.find("CMD_INIT not acknowledged\n"), std::string::npos) << log;
  const auto described = log.find("--- what the child is doing\nchild ");
  ASSERT_NE(described, std::string::npos) << log;
  const int pid = std::atoi(log.c_str() + described + std::strlen("--- what the child is doing\nchild "));
  ASSERT_GT(pid, 0) << log;
  EXPECT_NE(log.find("child " + std::to_string(pid) + " (sleep): "), std::string::npos) << log;
  EXPECT_NE(log.find("  thread " + std::to_string(pid) + " sleep: state S, cpu "), std::string::npos) << log;
  EXPECT_NE(log.find("a second later:\n"), std::string::npos) << log;
  const bool stacks = log.find("in clock_nanosleep") != std::string::npos || log.find("nanosleep") != std::string::npos;
  EXPECT_TRUE(stacks || log.find("no gdb on the search path: no stacks\n") != std::string::npos) << log;
  EXPECT_NE(log.find("--- end of the diagnosis\n"), std::string::npos) << log;
  // Ended and collected: the sleep does not outlive its controller.
  EXPECT_NE(::kill(pid, 0), 0) << log;
}

// A child slow to start (here a second late) is waited for up to the
// command's alarm: the run goes on, and the log notes the late command with
// what the child was doing and when the acknowledgement came.
TEST(TestController, WaitsForALateAcknowledgementAndNotesIt) {
  const std::string transcript = ::testing::TempDir() + "probe_transcript_late_" + std::to_string(getpid()) + ".txt";
  const RemovedAfterwards fired(KveTest::UniqueIpcName("fired"));
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_scenario_late.json";
  std::ofstream(path) << "{ \"child\": [\"/bin/sh\", \"-c\", \"sleep 1; exec " << KVE_PROBE_CHILD << " " << transcript
                      << " 1\"],\n  \"late_acknowledgement_ms\": 200,\n"
                         "  \"commands\": [ {\"code\": 0, \"timeout_ms\": 120000}, {\"code\": 7} ] }\n";
  int exitCode = -1;
  const std::string log = RunController(path, exitCode);
  EXPECT_EQ(exitCode, 0) << log;
  EXPECT_NE(log.find("CMD_INIT not acknowledged after 200 ms; waiting up to 120000 ms\nchild "), std::string::npos)
      << log;
  const auto late = log.find("CMD_INIT acknowledged ");
  ASSERT_NE(late, std::string::npos) << log;
  EXPECT_GE(std::atoi(log.c_str() + late + std::strlen("CMD_INIT acknowledged ")), 1000) << log;
  EXPECT_NE(log.find(" ms after it was sent\nCMD_INIT acknowledged\nCMD_EXIT acknowledged\n"), std::string::npos)
      << log;
  EXPECT_EQ(ReadFile(transcript), "link open\ncommand 0 CMD_INIT\ncommand 7 CMD_EXIT\nclosed\n");
}

TEST(TestController, RefusesABadScenario) {
  const std::string path = ::testing::TempDir() + "scenario_bad_" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << "{ \"child\": 5 }";
  int exitCode = -1;
  const std::string log = RunController(path, exitCode);
  EXPECT_EQ(exitCode, 2);
  EXPECT_NE(log.find(path), std::string::npos) << log;
}

}  // namespace
