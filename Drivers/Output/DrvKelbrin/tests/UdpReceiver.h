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
    /// With `copyPath` each datagram's line is written there too as it
    /// comes (a line a datagram), for the test controller to wait on.
    UdpReceiver(const std::string& address, double idleSeconds, double firstWaitSeconds = 0.0,
                const std::string& copyPath = {});
    ~UdpReceiver();
    int Port() const { return port_; }
    /// Ends the receiver (end marker, else its idle time-out) and returns
    /// what came before.
    std::vector<Datagram> Finish();

private:
    void SendEndMarker() const;

    std::string address_;
    FILE* pipe_ = nullptr;
    int port_ = 0;
};

} // namespace KelbrinTest
