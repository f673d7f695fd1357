#pragma once
// Answers about the machine and the session for the layout items: network
// addresses and masks, host and domain name, user and computer name, free
// disk space, power state, the own process's handle count, and the memory
// use of three other programs of the product family found by their
// executable names. Not shared between threads.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class CSysInfo
{
public:
    CSysInfo();
    ~CSysInfo();
    CSysInfo(const CSysInfo&) = delete;
    CSysInfo& operator=(const CSysInfo&) = delete;

    /// Forgets the addresses and the programs found.
    void Reset();
    /// The address at `index`; all addresses joined by ", " for an index
    /// outside the list; empty when there is none.
    std::string GetIPAddress(int index);
    /// The list replaced by the addresses (masks); their number, or -1 when
    /// there are none.
    int GetIPAddresses(std::vector<std::string>& out);
    int GetSubnetMasks(std::vector<std::string>& out);
    static bool IsInList(const std::string& text, const std::vector<std::string>& list);
    /// Reads host and domain name; on failure both stay as they were.
    void GetNetworkNames();
    const std::string& GetHostName() const { return m_hostName; }
    const std::string& GetDomainName() const { return m_domainName; }

    static std::string GetUserName();
    static std::string GetComputerName();
    /// Bytes free for this user on the disk of `folder` (the current
    /// directory when empty); 0 when it cannot be had.
    static double GetFreeDiskSpace(const std::string& folder);
    /// Graphics objects do not exist here, so the graphics count is 0 and
    /// the result false; the handle count is the number of open descriptors.
    static bool GetProcessResourceCounts(std::uint32_t& graphicsObjects, std::uint32_t& handles);
    /// AC line: 0 off, 1 on, 255 unknown; battery flags: 1 high, 2 low,
    /// 4 critical, 8 charging, 128 no battery, 255 unknown. True when the
    /// AC line state is known.
    static bool GetPowerStatus(std::uint8_t& acLine, std::uint8_t& batteryFlag);

    /// Asks the service manager ("systemctl", found on the search path) for
    /// the state of unit `name`; `running` becomes true for an active,
    /// reloading or deactivating unit. False, and `running` untouched, when
    /// the manager cannot be asked.
    static bool IsServiceRunning(const std::string& name, bool& running);

    /// The resident memory in bytes of the program of `index` (0
    /// "Wendrov.exe", 1 "DrvTelmar.exe", 2 "Pilsarn.exe"): 0 on the call that
    /// finds it, its memory from then on (0 once it has ended).
    std::uint64_t GetProgramMemory(int index);
    /// The executable names of the table; a program built here may carry
    /// the name without ".exe".
    static const char* ProgramExecutable(int index);

private:
    void Refresh();

    // A program found is held by a process descriptor, so its id cannot
    // be taken for another process after it ended.
    struct Program
    {
        pid_t pid = 0;
        int descriptor = -1;
    };
    std::vector<Program> m_programs;
    bool m_refreshed = false;
    std::vector<std::string> m_addresses;
    std::vector<std::string> m_masks;
    std::string m_hostName;
    std::string m_domainName;
};
