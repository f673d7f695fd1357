#include "core/ProcessUtilities.h"

#include "core/AnsiPath.h"
#include "core/MessageNotifier.h"
#include "core/PathText.h"
#include "core/ProgramInfo.h"
#include "core/UtfConversion.h"
#include "platform/ProcessSpawn.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Kve
{
namespace
{

bool HasCapability(int capability)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("CapPrm:", 0) == 0)
        {
            const std::uint64_t set = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (set >> capability) & 1;
        }
    return false;
}

std::string ReadWhole(const std::filesystem::path& path, bool& opened)
{
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Utf16FileText(const std::string& bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    const std::string text = ucs2_to_utf8(units);
    // The byte-order mark, converted, is the first three bytes.
    return text.size() >= 3 ? text.substr(3) : std::string();
}

void AppendReport(std::ofstream& out, const std::filesystem::path& report, bool utf16, const char* name)
{
    std::error_code ec;
    if (!std::filesystem::exists(report, ec))
    {
        out << " **** " << name << " NOT FOUND.";
        return;
    }
    bool opened = false;
    const std::string bytes = ReadWhole(report, opened);
    if (!opened)
    {
        out << " **** " << name << " COULD NOT BE READ.";
        return;
    }
    out << (utf16 ? Utf16FileText(bytes.substr(0, 1000000000)) : bytes);
    std::filesystem::remove(report, ec);
}

std::mutex& MessageGuardLock()
{
    static std::mutex lock;
    return lock;
}

std::string& MessageGuard()
{
    static std::string guard;
    return guard;
}

} // namespace

pid_t StartProgram(const std::string& path, const char* arguments, const std::vector<std::string>* environment)
{
    Platform::SpawnOptions options;
    options.arguments.push_back(path);
    if (arguments && *arguments)
        options.arguments.push_back(arguments);
    options.environment = environment;
    return Platform::SpawnProcess(path, options);
}

pid_t StartProgramWithHandles(const std::string& path, const std::vector<std::string>& arguments,
                              const std::vector<std::string>* environment, int standardOutput,
                              int standardInput, int standardError)
{
    Platform::SpawnOptions options;
    options.arguments.push_back(path);
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = environment;
    options.standardInput = standardInput;
    options.standardOutput = standardOutput;
    options.standardError = standardError;
    return Platform::SpawnProcess(path, options);
}

int StartProgramElevatedIfNeeded(const std::string& path, const char* arguments, pid_t* process)
{
    const pid_t pid = StartProgram(path, arguments);
    if (process)
        *process = pid;
    return pid > 0 ? 0 : -1;
}

bool KillOnCloseJob::Assign(pid_t process)
{
    if (process <= 0)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_processes.push_back(process);
    return true;
}

void KillOnCloseJob::KillAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (pid_t p : m_processes)
        ::kill(p, SIGKILL);
    m_processes.clear();
}

KillOnCloseJob* GetKillOnCloseJob()
{
    // Never destroyed: the exit handler below still needs it.
    static KillOnCloseJob* job = [] {
        auto* j = new KillOnCloseJob;
        std::atexit([] { GetKillOnCloseJob()->KillAll(); });
        return j;
    }();
    return job;
}

bool AssignToKillOnCloseJob(pid_t process)
{
    KillOnCloseJob* job = GetKillOnCloseJob();
    return job && job->Assign(process);
}

std::uint32_t WaitForAnyObject(std::uint32_t count, const pid_t* processes, int timeoutMs)
{
    // Nothing to wait for would otherwise wait without end.
    if (count == 0 || !processes)
        return kWaitFailed;
    const std::vector<pid_t> pids(processes, processes + count);
    const int index = Platform::WaitForAnyProcess(pids, timeoutMs);
    if (index == -1)
        return kWaitTimeout;
    return index < 0 ? kWaitFailed : static_cast<std::uint32_t>(index);
}

bool IsUserAdministrator() { return ::geteuid() == 0; }

bool IsAdministratorByAccessCheck() { return ::geteuid() == 0; }

bool HasTimePrivileges()
{
    constexpr int kCapSysNice = 23;
    constexpr int kCapSysTime = 25;
    return HasCapability(kCapSysTime) && HasCapability(kCapSysNice);
}

int MessageBoxOnce(const std::string& text, int type)
{
    {
        std::lock_guard<std::mutex> lock(MessageGuardLock());
        if (MessageGuard() == text)
            return 0;
        MessageGuard() = text;
    }
    const int result = ShowMessage(text, GetModuleFileTitle(false), type);
    std::lock_guard<std::mutex> lock(MessageGuardLock());
    MessageGuard().clear();
    return result;
}

bool CreateSystemReport(const std::string& folder)
{
    const std::filesystem::path dxdiag = AnsiToFsPath(JoinPath(folder, "dxdiagReport.txt"));
    const std::filesystem::path msinfo = AnsiToFsPath(JoinPath(folder, "msinfoReport.txt"));
    std::ofstream out(AnsiToFsPath(JoinPath(folder, "SystemReport.txt")), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << " ==================== DirectX report (dxdiag) ====================================\n\n";
    AppendReport(out, dxdiag, false, "DirectX report");
    out << "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) ====================\n\n";
    AppendReport(out, msinfo, true, "MS System Information report");
    out << "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT =======================================\n";
    return static_cast<bool>(out);
}

} // namespace Kve
