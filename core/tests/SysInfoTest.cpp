/*
 * Checks the processor load meter, the system queries and the code page conversions. The load
 * arithmetic runs on made-up counters and tick counts, so its results are exact, while queries on
 * the real machine are mostly held to bounds or compared with each other. Process and service
 * queries get their own surroundings: a copied program in a temporary folder, and a small script
 * found through PATH. The service test changes PATH for the whole process and puts it back at its
 * end.
 */
#include "core/CCpuLoadMeter.h"
#include "core/CSysInfo.h"
#include "core/CodePageText.h"
#include "core/ProcessUtilities.h"
#include "platform/ProcessSpawn.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Kve;

namespace
{

// Counters for a load of `percent` over 1000 units of time since `base`.
CCpuLoadMeter::Times After(const CCpuLoadMeter::Times& base, std::uint64_t percent)
{
    CCpuLoadMeter::Times t = base;
    // For 30 percent the idle time grows by 700, the kernel time by 820 and the user time by 180.
    // Kernel and user together make 1000, of which 700 are idle, so the load is 300 of 1000.
    t.idle += 1000 - percent * 10;
    t.kernel += 1000 - percent * 10 + percent * 4; // the kernel time includes the idle time
    t.user += percent * 6;
    return t;
}

} // namespace

TEST(CpuLoad, FirstSampleWindowAndRingOfFive)
{
    // The sampler is handed its ticks and counters, so no real time passes. An update within 200
    // ms of the last one repeats the last result, and a first sample gives 0 because there is
    // nothing to compare it with.
    CCpuLoadMeter::Sampler s;
    CCpuLoadMeter::Times t{5000, 9000, 7000};
    s.Touch(1000);
    EXPECT_EQ(s.Update(1150, t), 0); // inside the window of the constructor
    EXPECT_EQ(s.Update(1300, t), 0); // the first sample
    std::uint32_t tick = 1300;
    // Each pair is the new load and the mean of the last five. The sixth load pushes out the
    // first: (20 + 30 + 40 + 50 + 60) / 5 = 40, and the seventh gives (30 + 40 + 50 + 60 + 60) / 5
    // = 48.
    const std::pair<std::uint64_t, std::uint16_t> steps[] = {{10, 10}, {20, 15}, {30, 20}, {40, 25},
                                                             {50, 30}, {60, 40}, {60, 48}};
    for (const auto& [percent, mean] : steps)
    {
        t = After(t, percent);
        tick += 250;
        EXPECT_EQ(s.Update(tick, t), mean) << percent;
        // The counters of this call must not be kept either, or the next mean in the table would
        // be wrong.
        EXPECT_EQ(s.Update(tick + 200, After(t, 100)), mean); // within 200 ms: the last result
    }
    // The tick count wraps; the difference is taken modulo 2^31.
    CCpuLoadMeter::Sampler wrap;
    // From 0xFFFFFFF0 to 0x50 is 96 ms across the wrap, still inside the window. 0x100 is 272 ms
    // on and takes the first sample, and 0x200 gives the first real load.
    wrap.Touch(0xFFFFFFF0u);
    EXPECT_EQ(wrap.Update(0x50, t), 0);
    EXPECT_EQ(wrap.Update(0x100, t), 0);
    EXPECT_EQ(wrap.Update(0x200, After(t, 100)), 100);

    CCpuLoadMeter meter;
    std::uint64_t idle, kernel, user;
    CCpuLoadMeter::QuerySystemTimes(idle, kernel, user);
    EXPECT_GT(kernel, 0u);
    // The real counters must follow the same rule as the made-up ones, with the idle time being
    // part of the kernel time.
    EXPECT_GE(kernel, idle);
    EXPECT_LE(meter.GetCpuLoad(), 100);
}

TEST(CSysInfo, AddressesNamesAndDisk)
{
    CSysInfo info;
    std::vector<std::string> addresses, masks;
    ASSERT_GT(info.GetIPAddresses(addresses), 0);
    // Masks and addresses run in parallel, so the index of an address also finds its mask, as the
    // loopback check does.
    ASSERT_EQ(info.GetSubnetMasks(masks), static_cast<int>(addresses.size()));
    EXPECT_TRUE(CSysInfo::IsInList("127.0.0.1", addresses));
    EXPECT_FALSE(CSysInfo::IsInList("0.0.0.0", addresses));
    const auto loopback = std::find(addresses.begin(), addresses.end(), "127.0.0.1") - addresses.begin();
    EXPECT_EQ(masks[static_cast<std::size_t>(loopback)], "255.0.0.0");
    EXPECT_EQ(info.GetIPAddress(0), addresses[0]);
    std::string all;
    for (const auto& a : addresses)
        all += (all.empty() ? "" : ", ") + a;
    // An index outside the list, below or above, gives all the addresses joined by ", ".
    EXPECT_EQ(info.GetIPAddress(-1), all);
    EXPECT_EQ(info.GetIPAddress(static_cast<int>(addresses.size())), all);

    info.GetNetworkNames();
    EXPECT_FALSE(info.GetHostName().empty());
    EXPECT_LE(CSysInfo::GetComputerName().size(), 15u);
    EXPECT_EQ(CSysInfo::GetUserName(), ::getpwuid(::geteuid())->pw_name);

    EXPECT_GT(CSysInfo::GetFreeDiskSpace(std::filesystem::temp_directory_path().string()), 0.0);
    EXPECT_EQ(CSysInfo::GetFreeDiskSpace("/no/such/folder"), 0.0);
    // The start value 1 shows that the graphics count is really set to 0. The call returns false
    // but still fills in the handles, which are at least standard input, output and error.
    std::uint32_t graphics = 1, handles = 0;
    EXPECT_FALSE(CSysInfo::GetProcessResourceCounts(graphics, handles));
    EXPECT_EQ(graphics, 0u);
    EXPECT_GE(handles, 3u);
    std::uint8_t ac = 0, battery = 0;
    const bool known = CSysInfo::GetPowerStatus(ac, battery);
    // 255 stands for an unknown supply, and the return value must say the same, whether or not the
    // machine reports one.
    EXPECT_EQ(known, ac != 255);
}

TEST(CSysInfo, ProgramMemoryFromTheCallAfterTheOneThatFindsIt)
{
    KveTest::ScopedSettingsFolder folder;
    const std::filesystem::path program = folder.Root() / "Pilsarn";
    // The process is recognised by the name of its program file, so a copy of sleep under that
    // name is enough to be found.
    std::filesystem::copy_file("/bin/sleep", program);
    const pid_t pid = StartProgram(program.string(), "30");
    ASSERT_GT(pid, 0);
    CSysInfo info;
    EXPECT_EQ(info.GetProgramMemory(0), 0u); // no such program
    std::uint64_t found = 0;
    // Until the child runs the copy (an alarm: a loaded machine's exec is
    // far inside it).
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The call that finds the process still returns 0 and only a later one gives its memory, so
    // the loop waits both for the exec and for that second call.
    while ((found = info.GetProgramMemory(2)) == 0 && std::chrono::steady_clock::now() < alarm)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(found, 0u);
    EXPECT_EQ(info.GetProgramMemory(7), 0u);
    ::kill(pid, SIGKILL);
    // Until its parent collects it, a killed child stays in the process table, and the next query
    // could still come upon it.
    Platform::CollectProcess(pid);
    EXPECT_EQ(info.GetProgramMemory(2), 0u);
    EXPECT_STREQ(CSysInfo::ProgramExecutable(0), "Wendrov.exe");
}

TEST(CSysInfo, ServiceStateFromTheServiceManager)
{
    KveTest::ScopedSettingsFolder folder;
    const std::filesystem::path bin = folder.Root() / "bin";
    std::filesystem::create_directories(bin);
    // A stand-in manager that knows two units and checks how it is asked.
    std::ofstream(bin / "systemctl")
        << "#!/bin/sh\n[ \"$1 $2 $3 $4\" = 'show --property=ActiveState --value --' ] || exit 3\n"
           "case \"$5\" in\n  ssh) echo active ;;\n  cron) echo inactive ;;\n  *) exit 1 ;;\nesac\n";
    // The script needs the execute permission to be started. It uses only what the shell has built
    // in, so it works with PATH reduced to this one folder.
    std::filesystem::permissions(bin / "systemctl", std::filesystem::perms::owner_all);
    // Copied into a string because the text getenv returns may not outlast the setenv below.
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    bool running = false;
    EXPECT_TRUE(CSysInfo::IsServiceRunning("ssh", running));
    EXPECT_TRUE(running);
    EXPECT_TRUE(CSysInfo::IsServiceRunning("cron", running));
    EXPECT_FALSE(running);
    // Set to true first, so that a failed query writing false would show.
    running = true;
    EXPECT_FALSE(CSysInfo::IsServiceRunning("--unknown", running));
    EXPECT_TRUE(running); // untouched
    ::setenv("PATH", (folder.Root() / "none").c_str(), 1);
    // With no manager on the search path the query itself fails, which is not the same as a
    // service that is stopped.
    EXPECT_FALSE(CSysInfo::IsServiceRunning("ssh", running));
    ::setenv("PATH", saved.c_str(), 1);
}

TEST(CodePageText, WideTextBothWays)
{
    // The literal is split because the 'e' would otherwise be read as another digit of the
    // hexadecimal escape.
    const std::string ansi = "Gr\xFC\xDF" "e \x80";
    const std::u16string wide = u"Grüße €";
    EXPECT_EQ(ToWide(ansi.c_str()), wide);
    EXPECT_EQ(ToWide(ansi.c_str(), kCodePageWindows1252), wide);
    EXPECT_EQ(FromWide(wide), ansi);
    EXPECT_EQ(ToWide("Gr\xC3\xBC\xC3\x9F" "e", kCodePageUtf8), u"Grüße");
    EXPECT_EQ(FromWide(u"Grüße", kCodePageUtf8), "Gr\xC3\xBC\xC3\x9F" "e");
    // A character the code page lacks becomes '?', while an unsupported code page, like a null
    // text, gives an empty result.
    EXPECT_EQ(FromWide(u"a\u4E2Db"), "a?b");
    EXPECT_EQ(ToWide("x", 437), u"");
    EXPECT_EQ(ToWide(nullptr), u"");
    // One conversion ends at the first NUL as a C string does, the other keeps all five
    // characters.
    EXPECT_EQ(ToCString(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(ToStdString(std::string("ab\0cd", 5)).size(), 5u);
}
