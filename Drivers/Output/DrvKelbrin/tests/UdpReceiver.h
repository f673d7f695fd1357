#pragma once
// Debian's python3 as an independent UDP receiver on a loopback address.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KelbrinTest
{

struct Datagram
{
    std::int64_t receivedNs = 0;
    std::vector<std::uint8_t> bytes;
};

class UdpReceiver
{
public:
    /// `firstWaitSeconds` (0: the idle time) bounds the wait for the first
    /// datagram, so a program slow to start under load is still heard.
    UdpReceiver(const std::string& address, double idleSeconds, double firstWaitSeconds = 0.0);
    ~UdpReceiver();
    int Port() const { return port_; }
    /// Waits for the receiver to end (idle time-out) and returns what came.
    std::vector<Datagram> Finish();

private:
    FILE* pipe_ = nullptr;
    int port_ = 0;
};

} // namespace KelbrinTest
