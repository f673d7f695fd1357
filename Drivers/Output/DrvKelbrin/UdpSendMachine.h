#pragma once
// The send state machine of the UDP driver: create the socket, stay idle
// until a datagram is ready, start its send, poll a send the system could
// not take at once. Every failure returns to create, which throws the
// socket away and makes a new one; the failed datagram is not repeated.
#include "Drivers/Output/DrvKelbrin/CKVESocket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kve::Udp
{

enum SendState : std::int32_t { StateNone = 0, StateWait = 6, StateSend = 11, StateCreate = 13, StateIdle = 16 };

class UdpSendMachine
{
public:
    /// The largest payload of one IPv4 UDP datagram.
    static constexpr std::size_t kMaxPayload = 65507;

    /// Runs the step of the current state (create, send or wait) and keeps
    /// the state it leads to.
    std::int32_t Step();
    /// Idle with a datagram in `buffer`: starts its send at once.
    std::int32_t Send(const std::uint8_t* data, std::size_t length);
    /// Idle: takes the datagram for the send step of the next pass.
    void Queue(const std::uint8_t* data, std::size_t length);
    void Close();

    /// A port outside 1 to 65535 sends nothing; it is logged once per value.
    static bool IsValidPort(std::int32_t port);

    std::int32_t state = StateNone;
    std::string host;
    std::int32_t port = 0;
    std::unique_ptr<CKVESocket> socket;
    /// The resolver given to each new socket (tests give a stub).
    HostResolver resolver = ResolveHostIpv4;

private:
    std::int32_t Create();
    static std::int32_t StateOfResult(int result);

    const std::uint8_t* data_ = nullptr;
    std::size_t length_ = 0;
    std::optional<std::int32_t> reportedPort_;
};

} // namespace Kve::Udp
