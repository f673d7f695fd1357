/*
 * Sends one IPv4 datagram at a time over a non-blocking socket. Socket has to succeed first;
 * SendTo then settles the address, keeps a copy of the data and makes the first attempt. When that
 * returns Pending, the caller repeats WaitForSend until it gets Done or Failed. There is room for
 * one pending datagram, so another SendTo that gets past its address lookup replaces it.
 */
#include "Drivers/Output/DrvKelbrin/CKVESocket.h"

#include "core/Klog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Kve::Udp
{

bool ResolveHostIpv4(const std::string& host, in_addr& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // Only the first address found is used, and it is copied out before the list is freed.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

CKVESocket::CKVESocket(bool report) : reportErrors(report) {}

CKVESocket::~CKVESocket() { Close(); }

bool CKVESocket::Socket(int type, int protocol, int addressFamily)
{
    // Closing first means a repeated call neither leaks the old descriptor nor carries over its
    // pending send.
    Close();
    sock = ::socket(addressFamily, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (sock < 0)
    {
        ReportError("socket", errno);
        return false;
    }
    return true;
}

bool CKVESocket::SetSockOpt(int option, const void* value, unsigned length, int level)
{
    if (::setsockopt(sock, level, option, value, length) != 0)
    {
        ReportError("SetSockOpt", errno);
        return false;
    }
    return true;
}

int CKVESocket::SendTo(const std::uint8_t* data, std::size_t length, int port, const std::string& host,
                       int flags)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (host.empty())
        address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    else if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 && !resolver_(host, address.sin_addr))
        return Failed; // an unknown name is not worth a log line per datagram
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bytesSent = 0;
    // Taken once per datagram, not per attempt, so retries do not extend the time limit.
    sendStart = CKVETime::FromSystemClockUtc();
    // A retry happens after this call has returned, when the caller may have reused its buffer;
    // hence the copy.
    pendingData.assign(data, data + length);
    pendingAddress = address;
    pendingFlags = flags;
    return SendNow();
}

int CKVESocket::SendNow()
{
    const ssize_t sent = ::sendto(sock, pendingData.data(), pendingData.size(), pendingFlags | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&pendingAddress), sizeof pendingAddress);
    if (sent >= 0)
    {
        bytesSent = static_cast<std::size_t>(sent);
        sendPending = false;
        return Done;
    }
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK)
    {
        sendPending = true;
        return Pending;
    }
    sendPending = false;
    ReportError("sendto", error);
    return Failed;
}

int CKVESocket::WaitForSend(int ms)
{
    // Done here means that nothing is outstanding, not that the last send succeeded: a failure is
    // told only by the call in which it happens.
    if (!sendPending) return Done;
    pollfd entry{sock, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, ms);
    if (ready < 0)
    {
        ReportError("WaitForSend", errno);
        sendPending = false;
        return Failed;
    }
    if (ready > 0)
    {
        if (entry.revents & (POLLERR | POLLNVAL))
        {
            sendPending = false;
            return Failed;
        }
        const int result = SendNow();
        // A socket that is full again is treated like a poll that timed out: both go on to the
        // time limit.
        if (result != Pending) return result;
    }
    // With a sendTimeout of 2.0, a send begun 1.5 s ago stays pending and one begun 2.1 s ago is
    // given up.
    if (sendTimeout == 0.0 ||
        CKVETime::Difference(CKVETime::FromSystemClockUtc(), sendStart) <= sendTimeout)
        return Pending;
    sendPending = false;
    return Failed;
}

void CKVESocket::Close()
{
    sendPending = false;
    if (sock >= 0 && ::close(sock) != 0) ReportError("Close", errno);
    // Reset even when close fails, so the same descriptor number is never closed twice.
    sock = -1;
}

void CKVESocket::ReportError(const char* operation, int error)
{
    // Recorded even when logging is switched off.
    lastError = error;
    if (reportErrors && error != EAGAIN && error != EWOULDBLOCK)
        Klog::Write(Klog::Error, "%s returned %d", operation, error);
}

} // namespace Kve::Udp
