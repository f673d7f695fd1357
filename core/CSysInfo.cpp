#include "core/CSysInfo.h"

#include "core/AnsiPath.h"
#include "platform/ProcessSpawn.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::string ReadFirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return boost::trim_copy(line);
}

std::string AddressText(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!address || address->sa_family != AF_INET)
        return {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// The executable file name of process `pid`; empty when it cannot be read.
std::string ExecutableName(pid_t pid)
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

bool IsProgram(const std::string& name, const std::string& executable)
{
    if (name.empty())
        return false;
    const std::string stem = executable.substr(0, executable.size() - 4); // without ".exe"
    return boost::iequals(name, executable) || boost::iequals(name, stem);
}

std::uint64_t ResidentBytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

} // namespace

CSysInfo::CSysInfo() = default;

CSysInfo::~CSysInfo() { Reset(); }

void CSysInfo::Reset()
{
    m_refreshed = false;
    m_addresses.clear();
    m_masks.clear();
    for (Program& p : m_programs)
    {
        if (p.descriptor >= 0)
            ::close(p.descriptor);
        p = Program{};
    }
}

void CSysInfo::Refresh()
{
    Reset();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return;
    for (const ifaddrs* a = list; a; a = a->ifa_next)
    {
        const std::string address = boost::trim_copy(AddressText(a->ifa_addr));
        if (address.empty() || address == "0.0.0.0")
            continue;
        m_addresses.push_back(address);
        m_masks.push_back(boost::trim_copy(AddressText(a->ifa_netmask)));
    }
    ::freeifaddrs(list);
    m_refreshed = true;
}

std::string CSysInfo::GetIPAddress(int index)
{
    if (!m_refreshed)
        Refresh();
    if (m_addresses.empty())
        return {};
    if (index >= 0 && static_cast<std::size_t>(index) < m_addresses.size())
        return m_addresses[static_cast<std::size_t>(index)];
    std::string all;
    for (const std::string& a : m_addresses)
        all += (all.empty() ? "" : ", ") + a;
    return all;
}

int CSysInfo::GetIPAddresses(std::vector<std::string>& out)
{
    if (!m_refreshed)
        Refresh();
    out.clear();
    if (m_addresses.empty())
        return -1;
    out = m_addresses;
    return static_cast<int>(out.size());
}

int CSysInfo::GetSubnetMasks(std::vector<std::string>& out)
{
    if (!m_refreshed)
        Refresh();
    out.clear();
    if (m_masks.empty())
        return -1;
    out = m_masks;
    return static_cast<int>(out.size());
}

bool CSysInfo::IsInList(const std::string& text, const std::vector<std::string>& list)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

void CSysInfo::GetNetworkNames()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return;
    std::string name = host;
    std::string domain;
    // The domain is what follows the first dot of the host's full name.
    if (const std::size_t dot = name.find('.'); dot != std::string::npos)
    {
        domain = name.substr(dot + 1);
        name.erase(dot);
    }
    else if (char dn[256] = {}; ::getdomainname(dn, sizeof dn - 1) == 0 && std::string(dn) != "(none)")
        domain = dn;
    m_hostName = name;
    m_domainName = domain;
}

std::string CSysInfo::GetUserName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_name ? std::string(pw->pw_name) : std::string();
}

std::string CSysInfo::GetComputerName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    std::string name = host;
    // The platform's computer names are at most 15 characters.
    return name.substr(0, std::min(name.find('.'), std::size_t(15)));
}

double CSysInfo::GetFreeDiskSpace(const std::string& folder)
{
    const fs::path path = folder.empty() ? fs::path(".") : Kve::AnsiToFsPath(folder);
    struct statvfs st{};
    if (::statvfs(path.c_str(), &st) != 0)
        return 0.0;
    return static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
}

bool CSysInfo::GetProcessResourceCounts(std::uint32_t& graphicsObjects, std::uint32_t& handles)
{
    graphicsObjects = 0;
    handles = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++handles;
    return false;
}

bool CSysInfo::GetPowerStatus(std::uint8_t& acLine, std::uint8_t& batteryFlag)
{
    acLine = 255;
    batteryFlag = 255;
    std::error_code ec;
    bool mains = false, online = false, battery = false;
    int capacity = -1;
    bool charging = false;
    for (fs::directory_iterator it("/sys/class/power_supply", ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string type = ReadFirstLine(it->path() / "type");
        if (type == "Mains")
        {
            mains = true;
            online = online || ReadFirstLine(it->path() / "online") == "1";
        }
        else if (type == "Battery")
        {
            battery = true;
            const std::string c = ReadFirstLine(it->path() / "capacity");
            capacity = c.empty() ? capacity : std::atoi(c.c_str());
            charging = charging || ReadFirstLine(it->path() / "status") == "Charging";
        }
    }
    if (mains)
        acLine = online ? 1 : 0;
    if (!battery)
        batteryFlag = mains ? 128 : 255;
    else if (capacity >= 0)
        batteryFlag = static_cast<std::uint8_t>((capacity > 66 ? 1 : capacity < 5 ? 4 : capacity < 33 ? 2 : 0) |
                                                (charging ? 8 : 0));
    return acLine != 255;
}

bool CSysInfo::IsServiceRunning(const std::string& name, bool& running)
{
    const fs::path manager = Kve::Platform::FindProgramOnSearchPath("systemctl");
    int pipeFds[2];
    if (manager.empty() || name.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    Kve::Platform::SpawnOptions options;
    // "--" keeps a name that starts with a dash from being read as an option.
    options.arguments = {"systemctl", "show", "--property=ActiveState", "--value", "--", name};
    options.standardOutput = pipeFds[1];
    const pid_t pid = Kve::Platform::SpawnProcess(manager.string(), options);
    ::close(pipeFds[1]);
    std::string state;
    char buffer[256];
    for (ssize_t n; pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        state.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (pid <= 0 || Kve::Platform::CollectProcess(pid) != 0)
        return false;
    boost::trim(state);
    if (state.empty())
        return false;
    running = state == "active" || state == "reloading" || state == "deactivating";
    return true;
}

const char* CSysInfo::ProgramExecutable(int index)
{
    static const char* const names[] = {"Wendrov.exe", "DrvTelmar.exe", "Pilsarn.exe"};
    return index >= 0 && index < 3 ? names[index] : "";
}

std::uint64_t CSysInfo::GetProgramMemory(int index)
{
    if (m_programs.empty())
        m_programs.assign(3, Program{});
    if (index < 0 || index >= 3)
        return 0;
    Program& program = m_programs[static_cast<std::size_t>(index)];
    if (program.descriptor >= 0)
    {
        pollfd ended{program.descriptor, POLLIN, 0};
        return ::poll(&ended, 1, 0) == 0 ? ResidentBytes(program.pid) : 0;
    }
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string entry = it->path().filename().string();
        if (entry.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(entry));
        if (!IsProgram(ExecutableName(pid), ProgramExecutable(index)))
            continue;
        const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (descriptor >= 0)
        {
            program = {pid, descriptor};
            break;
        }
    }
    return 0;
}
