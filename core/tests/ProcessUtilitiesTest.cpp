/*
 * Checks the helpers around the running program and its surroundings: version names, command line,
 * help file choice, starting and waiting for other programs, one-time message boxes and the system
 * report. The process tests start real programs such as /bin/sh and /bin/sleep, then judge them by
 * pipe output, exit status or whether the process still exists. Processes started directly by a
 * test have to be collected there, or they stay behind as zombies. Environment variables and the
 * message handler are shared by the whole process, so the tests that change them put them back.
 */
#include "core/MessageNotifier.h"
#include "core/ProcessUtilities.h"
#include "core/ProgramInfo.h"
#include "core/WindowsVersion.h"
#include "platform/ProcessSpawn.h"

#include "SettingsTestFolder.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace Kve;
namespace fs = std::filesystem;

namespace
{

// Reads until the end of the pipe, which comes only when all write ends are closed. A caller that
// still holds its own write end would wait here forever.
std::string ReadAll(int fd)
{
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Restores a variable of the environment after a test has changed it.
class ScopedVariable
{
public:
    // A null value removes the variable. The old value is copied first, because the pointer from
    // getenv may no longer be good after setenv.
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // m_had tells a variable that was unset from one that was empty, so an unset one is removed
    // again.
    ~ScopedVariable() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(WindowsVersion, CodesAndNames)
{
    // The product type matters only for some versions: 10.0 gives 1000 for type 1 and 1001 for
    // type 3, while 5.2 gives 521 for both. An unlisted version such as 5.3 gives code 0 and
    // "Unknown".
    struct Case
    {
        std::uint32_t platform, major, minor;
        std::uint8_t type;
        std::int32_t code;
        const char* name;
    } cases[] = {
        {2, 10, 0, 1, 1000, "Windows 10"},   {2, 10, 0, 3, 1001, "Windows Server 2016"},
        {2, 5, 2, 1, 521, "Windows Server 2003"}, {2, 5, 2, 3, 521, "Windows Server 2003"},
        {2, 6, 3, 1, 630, "Windows 8.1"},    {2, 6, 3, 2, 631, "Windows Server 2012 R2"},
        {2, 4, 0, 1, 499, "Windows NT"},     {2, 5, 3, 1, 0, "Unknown"},
        {1, 4, 10, 0, 410, "Windows 98"},    {1, 4, 11, 0, 0, "Unknown"},
        {0, 0, 0, 0, 310, "Windows 3.1"},    {3, 10, 0, 1, 0, "Unknown"},
    };
    for (const Case& c : cases)
    {
        OsVersionInfo info;
        info.platformId = c.platform;
        info.majorVersion = c.major;
        info.minorVersion = c.minor;
        info.productType = c.type;
        EXPECT_EQ(GetWindowsVersionCode(info), c.code) << c.major << "." << c.minor;
        EXPECT_EQ(GetWindowsName(info), c.name) << c.major << "." << c.minor;
    }
    // With the numbers alone there is no product type to go by: 5.2 is named as XP 64-Bit here but
    // as Server 2003 above, and an unlisted 6.4 gives plain "Windows".
    EXPECT_EQ(GetWindowsNameByNumber(10, 0), "Windows 10");
    EXPECT_EQ(GetWindowsNameByNumber(5, 2), "Windows XP 64-Bit");
    EXPECT_EQ(GetWindowsNameByNumber(6, 4), "Windows");

    // The running system presents itself as Windows 10.0, and Linux shows up only in the service
    // pack text.
    OsVersionInfo own;
    GetOSVersionInfo(own);
    EXPECT_EQ(GetWindowsVersionCode(own), 1000);
    EXPECT_EQ(GetNTMajorVersion(own), 10u);
    EXPECT_EQ(GetWindowsVersionText(own), "10.0.0");
    EXPECT_NE(own.csdVersion.find("Linux"), std::string::npos);
}

TEST(ProgramInfo, ProgramCommandLineAndErrors)
{
    EXPECT_EQ(GetModuleFileTitle(true), "kve_core_tests");
    // The path ends in its separator, so the file name can be added directly.
    EXPECT_EQ(GetModulePath(false), GetModulePath(true) + "kve_core_tests");
    // The arguments are added to the list: "kept" stays at index 0 and the program itself lands at
    // index 1.
    std::vector<std::string> arguments{"kept"};
    EXPECT_TRUE(GetCommandLineArgs(arguments));
    ASSERT_GE(arguments.size(), 2u);
    EXPECT_NE(arguments[1].find("kve_core_tests"), std::string::npos);

    // Of two quoted arguments the first comes back without its quotes, but a single quoted one
    // keeps them. The program's extension is matched by case, so ".EXE" gives an empty tail.
    EXPECT_EQ(GetCommandLineTail("\"C:\\P\\Disp.exe\" \"Bridge display\" \"x\""), "Bridge display");
    EXPECT_EQ(GetCommandLineTail("C:\\P\\Disp.exe  -a"), "-a");
    EXPECT_EQ(GetCommandLineTail("C:\\P\\Disp.EXE -a"), "");
    EXPECT_EQ(GetCommandLineTail("\"C:\\P\\Disp.exe\" \"x\""), "\"x\"");

    EXPECT_EQ(GetEnvVariable(""), "");
    ScopedVariable prefix("Prefix", "Vessel1_");
    EXPECT_EQ(GetEnvVariable("Prefix"), "Vessel1_");

    EXPECT_EQ(GetSystemErrorText(ENOENT, true), "No such file or directory");
    EXPECT_EQ(GetSystemErrorText(987654, false), "Unknown error");
    // Code 0 stands for the current errno, so errno is set right before the call, with nothing
    // between that could change it.
    errno = EACCES;
    EXPECT_EQ(GetSystemErrorText(0, true), "Permission denied");
}

TEST(ProgramInfo, HelpFileFollowsTheInterfaceLanguage)
{
    KveTest::ScopedSettingsFolder folders;
    const fs::path help = folders.Root() / "Help";
    fs::create_directories(help);
    const std::string program = (folders.Root() / "Tarnik.exe").string();
    // Both variables take precedence over LANG, so they have to be unset for LANG to decide.
    ScopedVariable all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);

    ScopedVariable lang("LANG", "it_IT.UTF-8"); // a language without a help file of its own
    EXPECT_EQ(GetUserUILanguage(), 0x0410);
    // With no help file at all the plain name is still returned, though nothing exists there.
    EXPECT_EQ(GetHelpFilePath(program), (help / "Tarnik.chm").string());
    std::ofstream(help / "Tarnik-en.chm") << "x";
    EXPECT_EQ(GetHelpFilePath(program), (help / "Tarnik-en.chm").string());

    ::setenv("LANG", "de_DE.UTF-8", 1);
    // The order is the language's own file, then the English one, then the plain name. German
    // falls back to -en until Tarnik-de.chm exists.
    EXPECT_EQ(GetHelpFilePath(program), (help / "Tarnik-en.chm").string());
    std::ofstream(help / "Tarnik-de.chm") << "x";
    EXPECT_EQ(GetHelpFilePath(program), (help / "Tarnik-de.chm").string());
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(GetUserUILanguage(), 0x0409);
}

TEST(ProcessUtilities, ProgramsGetTheirArgumentsWhole)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // This list replaces the whole environment, so HOME is empty in the child and the output ends
    // in "1||".
    const std::vector<std::string> environment{"X=1"};
    // The "sh" after the script becomes $0, so "$@" starts at "a b". Spaces, a quote and $(id)
    // must arrive as plain text, with no shell in between to split or run them.
    const pid_t pid = StartProgramWithHandles("/bin/sh", {"-c", "printf '%s|' \"$@\" \"$X\" \"$HOME\"", "sh",
                                                          "a b", "c\"d", "$(id)"},
                                              &environment, pipeFds[1], -1, -1);
    ASSERT_GT(pid, 0);
    ::close(pipeFds[1]);
    EXPECT_EQ(ReadAll(pipeFds[0]), "a b|c\"d|$(id)|1||");
    ::close(pipeFds[0]);
    EXPECT_EQ(Platform::CollectProcess(pid), 0);

    // Were the text split at its spaces, sh would run "exit 7" and the status would be 7.
    const pid_t quoted = StartProgram("/bin/sh", "-c exit 7"); // one argument: an option text sh refuses
    ASSERT_GT(quoted, 0);
    EXPECT_NE(Platform::CollectProcess(quoted), 7);
    EXPECT_EQ(StartProgram("/no/such/program"), -1);
    pid_t started = 0;
    EXPECT_EQ(StartProgramElevatedIfNeeded("/bin/true", nullptr, &started), 0);
    EXPECT_EQ(Platform::CollectProcess(started), 0);
}

TEST(ProcessUtilities, WaitingForManyPrograms)
{
    // Starts 70 programs that sleep, except the one at index quick, which ends at once; -1 leaves
    // all of them sleeping.
    auto start = [](int quick) {
        std::vector<pid_t> pids;
        for (int i = 0; i < 70; ++i)
            pids.push_back(i == quick ? StartProgram("/bin/true") : StartProgram("/bin/sleep", "30"));
        return pids;
    };
    auto stop = [](const std::vector<pid_t>& pids) {
        for (pid_t p : pids)
        {
            ::kill(p, SIGKILL);
            Platform::CollectProcess(p);
        }
    };
    // The Windows wait call takes at most 64 objects. Index 64 is the first one past that limit,
    // so it shows that the whole list is watched.
    for (int quick : {2, 64})
    {
        const std::vector<pid_t> pids = start(quick);
        EXPECT_EQ(WaitForAnyObject(70, pids.data(), 10000), static_cast<std::uint32_t>(quick));
        stop(pids);
    }
    const std::vector<pid_t> sleeping = start(-1);
    EXPECT_EQ(WaitForAnyObject(70, sleeping.data(), 30), kWaitTimeout);
    stop(sleeping);
    // Process 1 is not a child of the test, so it can't be waited for.
    const pid_t notOurs = 1;
    EXPECT_EQ(WaitForAnyObject(1, &notOurs, 0), kWaitFailed);
    EXPECT_EQ(WaitForAnyObject(0, &notOurs, -1), kWaitFailed);
}

TEST(ProcessUtilities, JobProcessesEndWithTheProgram)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    KveTest::Child program([&] {
        const pid_t sleeper = StartProgram("/bin/sleep", "30");
        if (!AssignToKillOnCloseJob(sleeper))
            return 1;
        // The sleeper's id goes to the test as raw bytes before the exit, since only this child
        // knows it.
        [[maybe_unused]] const ssize_t w = ::write(pipeFds[1], &sleeper, sizeof sleeper);
        std::exit(0); // a normal end runs the exit handlers
    });
    pid_t sleeper = 0;
    ASSERT_EQ(::read(pipeFds[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    EXPECT_EQ(program.Wait(), 0);
    bool gone = false;
    // Signal 0 sends nothing and only tests whether the process exists. The sleeper is no child of
    // the test and can't be waited for, so it is polled for about 5 seconds.
    for (int i = 0; i < 500 && !gone; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        gone = ::kill(sleeper, 0) != 0;
    EXPECT_TRUE(gone);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(ProcessUtilities, RepeatedMessageIsShownOnce)
{
    std::vector<std::string> shown;
    int nested = -1, other = -1;
    SetMessageHandler([&](const std::string& text, const std::string&, int) {
        shown.push_back(text);
        // Only the first message opens further ones, so the handler doesn't go on calling itself.
        if (shown.size() == 1)
        {
            nested = MessageBoxOnce("Link lost", kMbIconWarning);
            other = MessageBoxOnce("Disk full", kMbIconWarning);
        }
        return 1;
    });
    EXPECT_EQ(MessageBoxOnce("Link lost", kMbIconWarning), 1);
    // The handler refers to local variables, so it must be removed before they go.
    SetMessageHandler({});
    // The same text, asked for while it is still on show, returns 0 and never reaches the handler.
    // A different text is shown and returns the handler's 1.
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Link lost", "Disk full"}));
    EXPECT_EQ(IsUserAdministrator(), ::geteuid() == 0);
}

TEST(ProcessUtilities, SystemReportTakesInTheDiagnosticReports)
{
    KveTest::ScopedSettingsFolder folders;
    const fs::path folder = folders.Root();
    EXPECT_FALSE(CreateSystemReport((folder / "missing").string()));

    // Missing inputs don't make the report fail; a line in the text says which one was not found.
    ASSERT_TRUE(CreateSystemReport(folder.string()));
    const std::string empty = FileText(folder / "SystemReport.txt");
    EXPECT_NE(empty.find(" **** DirectX report NOT FOUND."), std::string::npos);
    EXPECT_NE(empty.find(" **** MS System Information report NOT FOUND."), std::string::npos);

    std::ofstream(folder / "dxdiagReport.txt") << "DirectX lines";
    // UTF-16 text with its byte order mark. The length of 8 is needed because the zero bytes would
    // otherwise end the string early. The report must hold it as UTF-8, so E9 becomes C3 A9.
    std::ofstream(folder / "msinfoReport.txt", std::ios::binary) << std::string("\xFF\xFEH\0i\0\xE9\0", 8);
    ASSERT_TRUE(CreateSystemReport(folder.string()));
    const std::string report = FileText(folder / "SystemReport.txt");
    EXPECT_EQ(report, " ==================== DirectX report (dxdiag) ====================================\n\n"
                      "DirectX lines"
                      "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) "
                      "====================\n\n"
                      "Hi\xC3\xA9"
                      "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT "
                      "=======================================\n");
    // The two inputs are deleted once the report has taken them in.
    EXPECT_FALSE(fs::exists(folder / "dxdiagReport.txt"));
    EXPECT_FALSE(fs::exists(folder / "msinfoReport.txt"));
}
