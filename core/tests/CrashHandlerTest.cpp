/*
 * Crashes a child process on purpose and reads the log its handler leaves behind, then checks the
 * mapping from signals to exception texts without any crash. The child is needed because the fault
 * ends the process it happens in. Parent and child have to agree on the crash folder, so the
 * settings folder is redirected before the child starts.
 */
#include "core/CCrashHandler.h"

#include "platform/tests/ChildProcess.h"
#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Kve;

// Kept out of line and visible so it shows by name in the call stack.
__attribute__((noinline)) void CrashByWritingTo(volatile int* where)
{
    *where = 42;
}

namespace
{

std::vector<std::filesystem::path> CrashLogs(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    // With an error code the iterator's constructor does not throw for a missing folder but yields
    // an empty range, so the caller sees zero logs.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("CrashLog_", 0) == 0)
            found.push_back(entry.path());
    return found;
}

} // namespace

TEST(CrashHandler, SegmentationFaultLeavesCrashLogAndFailingExit)
{
    KveTest::ScopedSettingsFolder folder;
    std::string crashFolder;
    GetCrashDumpFolder(crashFolder, false);
    // Confirms that the logs go below the test's own folder; otherwise logs of earlier crashes
    // could enter the count.
    EXPECT_EQ(crashFolder.rfind((folder.Root() / "data" / "KVE" / "CrashDumps").string(), 0), 0u);

    KveTest::Child child([] {
        const rlimit noCore{0, 0}; // no core file from a test
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Exit code 1 tells a failed installation apart from the -2 expected for the signal.
        if (!CCrashHandler::Install())
            return 1;
        // A page without access: a real fault that no sanitizer reports first.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Ends the child. The return of 0 below is reached only if the write did not fault, and
        // then the parent's check on the exit code fails.
        CrashByWritingTo(static_cast<volatile int*>(page));
        return 0;
    });
    const int rc = child.Wait(std::chrono::seconds(60));
    EXPECT_EQ(rc, -2); // ended by the signal, not with success

    const auto logs = CrashLogs(crashFolder);
    ASSERT_EQ(logs.size(), 1u);
    std::string program;
    GetCrashProgramName(program, true);
    // The child is the same program as the parent, so the name computed here must match the one in
    // the log's file name.
    EXPECT_EQ(logs[0].filename().string().rfind("CrashLog_" + program + "_", 0), 0u);
    std::ifstream in(logs[0]);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find(" caused an Access Violation (0xc0000005) \r\nin module "), std::string::npos);
    EXPECT_NE(log.find("Write to location "), std::string::npos);
    EXPECT_NE(log.find("Exception handler called in CCrashHandler::Handle.\r\n"), std::string::npos);
    EXPECT_NE(log.find("Call stack:\r\n"), std::string::npos);
    // The faulting function has to appear by name, which shows that the stack was walked from the
    // point of the fault.
    EXPECT_NE(log.find("CrashByWritingTo"), std::string::npos);
    EXPECT_NE(log.find("\r\nStack:\r\n0x"), std::string::npos);
    EXPECT_NE(log.find("Module 1\r\n"), std::string::npos);
    EXPECT_NE(log.find("   Company:    KVE\r\n"), std::string::npos); // this program's own version information
    // The closing line shows that the handler got through the whole report and did not stop
    // partway.
    EXPECT_NE(log.find("===== [end of crash log] =====\r\n"), std::string::npos);
}

TEST(CrashHandler, SignalsMapToTheirExceptionTexts)
{
    struct Case
    {
        int signal;
        int code;
        std::uintptr_t fault;
        std::uintptr_t sp;
        const char* text;
    };
    // The first two rows differ in the fault address alone: 0x6FF8 lies 8 bytes below the stack
    // pointer 0x7000 and counts as a stack overflow, while address 0 is an ordinary access
    // violation. SIGABRT has no text of its own.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, 0x7000, "an Access Violation"},
        {SIGSEGV, SEGV_MAPERR, 0x6FF8, 0x7000, "a Stack Overflow"},
        {SIGFPE, FPE_INTDIV, 0, 0, "an Integer Divide by Zero"},
        {SIGILL, ILL_ILLOPC, 0, 0, "an Illegal Instruction"},
        {SIGABRT, 0, 0, 0, "an Unknown exception type"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ExceptionDescription(ExceptionCodeOfSignal(c.signal, c.code, c.fault, c.sp)), c.text);
    // No signal in the table leads to this code; the text lookup accepts it all the same.
    EXPECT_STREQ(ExceptionDescription(0xE06D7363), "a Microsoft C++ Exception");
}
