#pragma once
// One datagram socket that never blocks its thread: a send the system cannot
// take at once is kept and offered again by WaitForSend until it goes out,
// fails or times out. Names are looked up as IPv4 addresses.
#include "core/CKVETime.h"

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kve::Udp
{

/// Looks a host name up as an IPv4 address; false when it is unknown.
using HostResolver = std::function<bool(const std::string& host, in_addr& address)>;
/// getaddrinfo, IPv4 only.
bool ResolveHostIpv4(const std::string& host, in_addr& address);

class CKVESocket
{
public:
    /// Send results.
    enum : int { Pending = 1, Done = 2, Failed = 3 };

    explicit CKVESocket(bool reportErrors);
    ~CKVESocket();
    CKVESocket(const CKVESocket&) = delete;
    CKVESocket& operator=(const CKVESocket&) = delete;

    /// A non-blocking socket; false (reported as "socket") when it cannot be made.
    bool Socket(int type, int protocol, int addressFamily);
    bool SetSockOpt(int option, const void* value, unsigned length, int level);
    /// Sends `length` bytes to `host` (empty: the broadcast address
    /// 255.255.255.255) at `port` (1 to 65535). An unknown name fails
    /// without a report.
    int SendTo(const std::uint8_t* data, std::size_t length, int port, const std::string& host, int flags);
    /// Offers a pending send again when the socket can take it within `ms`.
    int WaitForSend(int ms);
    void Close();
    /// Logs "%s returned %d" with the system error; a send that would block
    /// is not an error and is never logged.
    void ReportError(const char* operation, int error);

    bool IsOpen() const { return sock >= 0; }
    bool IsSendPending() const { return sendPending; }
    void SetResolver(HostResolver resolver) { resolver_ = std::move(resolver); }

    int lastError = 0;
    std::size_t bytesSent = 0;
    double sendTimeout = 0.0; ///< seconds a pending send may take; 0: no limit
    bool reportErrors;
    int sock = -1;

private:
    int SendNow();

    bool sendPending = false;
    CKVETime sendStart;
    std::vector<std::uint8_t> pendingData;
    sockaddr_in pendingAddress{};
    int pendingFlags = 0;
    HostResolver resolver_ = ResolveHostIpv4;
};

} // namespace Kve::Udp
