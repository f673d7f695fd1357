#pragma once
// The layouts a live program is given that it cannot use: one that does
// not read (a typo in a closing tag of a good layout), one named in a
// folder that does not exist, and one of another kind, switched off. A run
// under the test controller must leave the layouts' folder as it was, byte
// for byte and without a new file, and the program must end promptly on
// the controller's exit and when the controller is killed.
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/DriverScenario.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace DriverTest
{

enum class BadLayout
{
    Unreadable,
    Missing,
    WrongKind
};

struct BadLayoutCase
{
    BadLayout bad;
    const char* name;
};

inline const std::vector<BadLayoutCase>& BadLayoutCases()
{
    static const std::vector<BadLayoutCase> cases = {
        {BadLayout::Unreadable, "unreadable"}, {BadLayout::Missing, "missing"}, {BadLayout::WrongKind, "wrong kind"}};
    return cases;
}

/// Writes the case's layout into `folder`: of the program's `kind`, or of
/// `otherKind` and switched off. Returns the path to give the program (for
/// the missing case one in a folder that does not exist).
inline std::string WriteBadLayout(BadLayout bad, const std::filesystem::path& folder, int kind, int otherKind)
{
    std::filesystem::create_directories(folder);
    if (bad == BadLayout::Missing) return (folder / "gone" / "groups.xml").string();
    CRynexXml layout;
    layout.header.kind = bad == BadLayout::WrongKind ? otherKind : kind;
    layout.header.name = "Groups";
    layout.header.output.triggerKind = 1;
    layout.header.output.outputFlags = bad == BadLayout::WrongKind ? 0 : CQOutput::FlagEnabled;
    for (const int item : {70, 105, 106}) layout.AddItem(std::make_unique<CRynexItem>(item));
    const std::string path = (folder / "groups.xml").string();
    EXPECT_TRUE(layout.Save(path));
    if (bad == BadLayout::Unreadable)
    {
        std::string text = ReadFile(path);
        const auto at = text.rfind("</Items>");
        EXPECT_NE(at, std::string::npos) << text;
        if (at != std::string::npos) text.replace(at, 8, "</Itemz>");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    return path;
}

/// Every file below `folder` by its path relative to it, with its bytes.
inline std::map<std::string, std::string> FolderImage(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> image;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        image[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadFile(entry.path().string()) : std::string("<folder>");
    return image;
}

/// The scenario text with the controller killed after its commands.
inline std::string KilledAfterCommands(std::string scenario)
{
    const auto end = scenario.rfind('}');
    if (end != std::string::npos) scenario.replace(end, 1, ", \"killed_after_commands\": true }");
    return scenario;
}

/// Milliseconds from the last command's acknowledgement to the child's
/// end, from the controller's log; -1 when it has none.
inline int EndMilliseconds(const std::string& log)
{
    const std::string mark = "child ended with 0, ";
    const auto at = log.find(mark);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + mark.size());
}

/// The child a killed controller left running, from its log; 0 when none.
inline pid_t AbandonedChild(const std::string& log)
{
    const std::string mark = "child process ";
    const auto at = log.find(mark);
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(log.c_str() + at + mark.size()));
}

/// True once `pid` has ended (gone, or a zombie its new parent has not
/// collected yet).
inline bool ProcessEnded(pid_t pid)
{
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

/// Waits up to `limitMs` for the child a killed controller left; the
/// milliseconds it took, -1 when it did not end (it is killed then).
inline int WaitForAbandonedChild(const std::string& log, int limitMs)
{
    const pid_t pid = AbandonedChild(log);
    if (pid <= 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    while (elapsed() < limitMs)
    {
        if (ProcessEnded(pid)) return elapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    return -1;
}

/// The alarm of the runs' end: a program ends within 3 s of its
/// controller's exit or death, and its close takes a few tenths of a
/// second (under a second in a sanitizer build on Xvfb); each run prints
/// its figure. A sanitizer build beside a second full test run took 3.9 s
/// of wall time for 1.4 s of processor time, so the alarm stands above
/// what such a machine gives the work, and below the controller's 20 s wait.
constexpr int kEndAlarmMs = 10000;

} // namespace DriverTest
